/*
 * Parses a trimmed 32-bit integer with an optional sign, in decimal or in hexadecimal after '$';
 * any stray character or value that is too long gives nullopt.
 */
#include "model/whole_number.h"

#include <cstdint>
#include <limits>

namespace datelark {
namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

}  // namespace

std::optional<int> readWholeNumber(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.front() == u'-' || text.front() == u'+') {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (!text.isEmpty() && text.front() == u'$') {
        text = text.sliced(1);
        // At most 8 hex digits keep the value within 32 bits, and the sign wraps instead of being
        // range-checked: $FFFFFFFF gives -1, and so does -$1.
        if (text.isEmpty() || text.size() > 8)
            return std::nullopt;
        std::uint32_t value = 0;
        for (QChar c : text) {
            const int digit = hexDigit(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + std::uint32_t(digit);
        }
        return static_cast<std::int32_t>(negative ? 0u - value : value);
    }
    // Up to 10 digits fit in 64 bits without overflow. The range check then rejects 2147483648 but
    // accepts -2147483648.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace datelark
