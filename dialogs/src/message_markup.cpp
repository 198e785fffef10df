/*
 * Turns the text of a message box into coloured paragraphs and estimates the box's height from it.
 * Each input line has the form "colour=text", and parseMarkupInteger reads the colour part as a
 * signed decimal or a hexadecimal number. parseMessageMarkup either returns every line as a
 * paragraph with ok set, or returns no paragraphs along with the failing line's index and colour
 * text. displayLineCount and messageBoxHeight then turn the paragraph lengths into pixels.
 */
#include "dialogs/message_markup.h"

#include "platform/text_file.h"

namespace datelark {
namespace {

constexpr int kCharsPerLine = 30;
constexpr int kLineHeight = 15;
constexpr int kBaseHeight = 83;

}  // namespace

bool parseMarkupInteger(const QString& text, std::uint32_t& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Leading blanks are skipped, but a trailing blank fails as a non-digit, so " 12" parses and
    // "12 " does not.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // "$FF" and "0xFF" both read as 255. A sign may come before the prefix, so "-$1" is accepted.
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // An empty string, a bare sign and a bare prefix such as "0x" have no digits and fail.
    if (i >= n)
        return false;
    std::uint64_t result = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0 || digit >= base)
            return false;
        result = result * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Decimal beyond 32 bits is a range error; hexadecimal beyond 8 digits as well.
        if (result > 0xFFFFFFFFull)
            return false;
    }
    // Decimal stays inside int32: "2147483647" and "-2147483648" pass, while "2147483648" fails.
    // Hexadecimal may use the full 32 bits.
    if (base == 10 && !negative && result > 0x7FFFFFFFull)
        return false;
    if (base == 10 && negative && result > 0x80000000ull)
        return false;
    // A negative value wraps into two's complement, so "-5" stores 0xFFFFFFFB.
    value = negative ? static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(result))
                     : static_cast<std::uint32_t>(result);
    return true;
}

MessageMarkup parseMessageMarkup(const QString& Txt)
{
    MessageMarkup markup;
    const QStringList lines = splitLines(Txt);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Only the first "=" splits the line, so the paragraph text may itself contain "=".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString colorPart = eq < 0 ? line : line.left(eq);
        std::uint32_t color = 0;
        // A line without "=" is reported with its whole text as the bad colour part.
        if (eq < 0 || !parseMarkupInteger(colorPart, color)) {
            markup.paragraphs.clear();
            markup.errorLine = i;
            markup.errorText = colorPart;
            return markup;
        }
        markup.paragraphs.append({color, line.mid(eq + 1)});
    }
    markup.ok = true;
    return markup;
}

int displayLineCount(const QList<MessageParagraph>& paragraphs)
{
    int count = 0;
    for (const MessageParagraph& paragraph : paragraphs) {
        const int length = static_cast<int>(paragraph.text.size());
        // Each paragraph takes its length divided by 30, rounded up. For example, 61 characters
        // need 2 + 1 = 3 lines, and an empty paragraph needs none.
        count += length / kCharsPerLine + (length % kCharsPerLine > 0 ? 1 : 0);
    }
    return count;
}

int messageBoxHeight(int displayLines)
{
    // For example, 3 lines give 3 * 15 + 83 = 128 pixels.
    return displayLines * kLineHeight + kBaseHeight;
}

}  // namespace datelark
