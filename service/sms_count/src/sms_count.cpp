/*
 * Counts the SMS a text needs. Both entry points first trim units up to the space from either end,
 * then measure the rest in UTF-16 code units and note whether any Russian letter appears. They
 * pass both to finish, which picks the segment size and rounds the count up. The UTF-8 path
 * decodes one character at a time with nextCharacter and counts a character beyond the basic plane
 * as two units.
 */
#include "sms_count/sms_count.h"

namespace datelark::sms {
namespace {

// The 33 letters of the Russian alphabet in both cases: "а" to "я" (which include "й") and "ё".
bool isCyrillicLetter(char32_t c)
{
    // The range 0x0410 to 0x044F holds the capital and small letters including both forms of "й".
    // "Ё" and "ё" lie outside it, hence the two extra points.
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

constexpr int kLatinSingle = 160;
constexpr int kLatinPart = 153;
constexpr int kCyrillicSingle = 70;
constexpr int kCyrillicPart = 67;

SmsLength finish(std::int64_t length, bool cyrillic)
{
    SmsLength result;
    result.length = length;
    int segment = cyrillic ? kCyrillicSingle : kLatinSingle;
    // A text up to the single-SMS size is one SMS; one unit more switches to the part size. For
    // example, 70 Cyrillic units give one SMS, while 71 give segment 67 and count 2.
    if (segment < length)
        segment = cyrillic ? kCyrillicPart : kLatinPart;
    // This rounds the division up. A length of 0 gives count 0 with segment 160 or 70.
    result.count = length / segment + (length % segment != 0 ? 1 : 0);
    result.segment = segment;
    return result;
}

template <typename Unit>
bool isBlank(Unit c)
{
    // The comparison is unsigned, so a UTF-8 byte of 0x80 or above, which a plain char may hold as
    // negative, is never taken for a blank.
    return static_cast<std::uint32_t>(c) <= u' ';
}

template <typename Text>
Text trimmed(Text text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One character of UTF-8 from the front of text: its code point (or the byte itself when the
// sequence is malformed) and how many bytes it took.
char32_t nextCharacter(std::string_view text, std::size_t& taken)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    int more = 0;
    char32_t c = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    }
    // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes, start no sequence and count as
    // one byte. So does a valid lead with too few bytes left after it.
    if (lead >= 0x80 && (more == 0 || text.size() <= std::size_t(more))) {
        taken = 1;
        return lead;
    }
    for (int i = 1; i <= more; ++i) {
        const auto next = static_cast<unsigned char>(text[std::size_t(i)]);
        // When a continuation byte is missing, only the lead is consumed; the following bytes are
        // read again as characters of their own.
        if ((next & 0xC0) != 0x80) {
            taken = 1;
            return lead;
        }
        c = (c << 6) | (next & 0x3F);
    }
    taken = std::size_t(more) + 1;
    return c;
}

}  // namespace

SmsLength countSms(std::u16string_view text)
{
    text = trimmed(text);
    bool cyrillic = false;
    for (const char16_t c : text) {
        if (isCyrillicLetter(c)) {
            cyrillic = true;
            break;
        }
    }
    return finish(std::int64_t(text.size()), cyrillic);
}

SmsLength countSmsUtf8(std::string_view text)
{
    text = trimmed(text);
    std::int64_t length = 0;
    bool cyrillic = false;
    while (!text.empty()) {
        std::size_t taken = 1;
        const char32_t c = nextCharacter(text, taken);
        text.remove_prefix(taken);
        // A code point above 0xFFFF needs a surrogate pair in UTF-16, so it adds 2, matching what
        // countSms counts.
        length += c > 0xFFFF ? 2 : 1;
        cyrillic = cyrillic || isCyrillicLetter(c);
    }
    return finish(length, cyrillic);
}

}  // namespace datelark::sms
