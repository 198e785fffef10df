/*
 * Builds length-prefixed UTF-16 strings in one malloc block: a 32-bit byte count, the code units,
 * then a zero code unit, with the handle pointing just past the count. blockOf steps back from a
 * handle to the start of its block, so freeBStr and bstrLength work only on handles that allocBStr
 * returned.
 */
#include "platform/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace datelark {
namespace {

constexpr std::size_t kPrefixBytes = sizeof(std::uint32_t);

char* blockOf(ConstBStr text)
{
    return const_cast<char*>(reinterpret_cast<const char*>(text)) - kPrefixBytes;
}

}  // namespace

BStr allocBStr(std::u16string_view text)
{
    const std::size_t dataBytes = text.size() * sizeof(char16_t);
    // Refuses any size whose byte count plus prefix and terminator would not fit the uint32_t
    // count; the caller then gets null, as on a failed malloc.
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - kPrefixBytes - sizeof(char16_t))
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(kPrefixBytes + dataBytes + sizeof(char16_t)));
    if (!block)
        return nullptr;
    const auto byteCount = static_cast<std::uint32_t>(dataBytes);
    std::memcpy(block, &byteCount, kPrefixBytes);
    if (dataBytes > 0)
        std::memcpy(block + kPrefixBytes, text.data(), dataBytes);
    const char16_t terminator = 0;
    std::memcpy(block + kPrefixBytes + dataBytes, &terminator, sizeof terminator);
    return reinterpret_cast<BStr>(block + kPrefixBytes);
}

void freeBStr(BStr text)
{
    if (text)
        std::free(blockOf(text));
}

std::uint32_t bstrLength(ConstBStr text)
{
    if (!text)
        return 0;
    std::uint32_t byteCount = 0;
    std::memcpy(&byteCount, blockOf(text), kPrefixBytes);
    // The prefix counts bytes, so a stored 6 gives a length of 3 code units.
    return byteCount / sizeof(char16_t);
}

std::u16string_view bstrView(ConstBStr text)
{
    if (!text)
        return {};
    return {text, bstrLength(text)};
}

OwnedBStr& OwnedBStr::operator=(OwnedBStr&& other) noexcept
{
    if (this != &other) {
        freeBStr(text_);
        text_ = other.release();
    }
    return *this;
}

BStr OwnedBStr::release()
{
    return std::exchange(text_, nullptr);
}

}  // namespace datelark
