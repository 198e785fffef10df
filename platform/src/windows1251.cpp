/*
 * Converts between UTF-16 and Windows-1251 on standard strings, one unit per byte, on top of the
 * windows1251Byte and windows1251Char mappings.
 */
#include "platform/windows1251.h"

#include <array>

namespace datelark {
namespace {


}  // namespace

int windows1251ByteOutsideCyrillic(char16_t unit)
{
    // Linear search of the high-half table: position i stands for byte 0x80 + i, and -1 means the
    // unit is absent.
    for (std::size_t i = 0; i < kWindows1251HighHalf.size(); ++i) {
        if (kWindows1251HighHalf[i] == unit)
            return int(0x80 + i);
    }
    return -1;
}


std::string encodeWindows1251Bytes(std::u16string_view text)
{
    std::string bytes(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int b = windows1251Byte(text[i]);
        bytes[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return bytes;
}

std::u16string decodeWindows1251Bytes(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = windows1251Char(static_cast<unsigned char>(bytes[i]));
    return text;
}

}  // namespace datelark
