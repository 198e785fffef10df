/*
 * Converts cell values to and from the text forms that the readers and writers need. It covers
 * numbers and date serials as Excel shows them on a Russian system, the detection of date number
 * formats, column letters and cell references within the sheet limits, and the _xHHHH_ escapes of
 * OOXML strings. The functions keep no state and do not depend on each other's calls.
 */
#include "cell_text.h"

#include "sheet_data.h"

#include <QDate>

#include <cmath>
#include <cstdio>

namespace datelark::spreadsheet {

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#ЧИСЛО!");
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    // Whole numbers below 10^15 print with all their digits and no exponent, so 123456789012345
    // stays as it is.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.0f", value);
        return QString::fromLatin1(digits);
    }
    char general[40];
    // Anything else gets at most 15 significant digits with trailing zeros dropped. 1234.5 gives
    // "1234.5", then "1234,5". 123456789012345678 gives "1.23456789012346E+17", which is trimmed
    // to "1,23456789012346E17".
    std::snprintf(general, sizeof general, "%.15G", value);
    QString text = QString::fromLatin1(general);
    text.replace(u'.', u',');
    // "1.5E-05" -> "1,5E-5", "1E+20" -> "1E20", as Windows writes exponents.
    const qsizetype e = text.indexOf(u'E');
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        QString sign;
        if (exponent.startsWith(u'-'))
            sign = QStringLiteral("-");
        if (exponent.startsWith(u'-') || exponent.startsWith(u'+'))
            exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = mantissa + u'E' + sign + exponent;
    }
    return text;
}

std::optional<QString> dateText(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0)
        return std::nullopt;
    double days = std::floor(serial);
    // The fraction of a day becomes whole seconds, and rounding can reach a full day. For
    // 1.999999999 the seconds round to 86400, so the value rolls over to day 2 at 0 seconds and
    // prints only the date.
    long long seconds = std::llround((serial - days) * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    if (date1904)
        days += 1462;
    if (days > 2958465)  // 31.12.9999
        return std::nullopt;

    QString date;
    const auto whole = static_cast<qint64>(days);
    if (!date1904 && whole == 60) {
        date = QStringLiteral("29.02.1900");  // the day Excel counts though it never was
    } else {
        // Excel's serials count 1900 as a leap year: before 1 March 1900 they are one day ahead.
        const QDate day = !date1904 && whole < 60 && whole > 0
            ? QDate(1899, 12, 31).addDays(whole)
            : QDate(1899, 12, 30).addDays(whole);
        char text[16];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", day.day(), day.month(), day.year());
        date = QString::fromLatin1(text);
    }
    if (seconds == 0)
        return date;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600)
                             .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // A serial below one day in the 1900 system gives the time alone. For 0.5 that is "12:00:00".
    // Hours are not padded, so 3661 seconds read "1:01:01".
    if (whole == 0 && !date1904)
        return time;
    return date + u' ' + time;
}

// The ids of the built-in formats that show a date or time; custom format codes go through
// isDateFormatCode instead.
bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58) || (id >= 71 && id <= 81);
}

// Scans the code once, skipping quoted text, escaped characters and bracketed parts, and answers
// true at the first date or time letter. "[Red]0.00" and "0.0E+00" give false; "dd.mm.yyyy" and
// "[h]:mm" give true.
bool isDateFormatCode(QStringView code)
{
    // Only the first section counts: Excel takes a value as a date by its positive format.
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        switch (c.unicode()) {
        case u';':
            return false;
        case u'"': {
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0)
                return false;
            i = end;
            continue;
        }
        case u'\\':
        case u'_':
        case u'*':
            ++i;  // the next character is literal, a width or a fill
            continue;
        case u'[': {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                return false;
            const QString inside = code.sliced(i + 1, end - i - 1).toString().toLower();
            // [h], [mm], [ss]: elapsed time; anything else is a colour, a locale or a condition.
            if (!inside.isEmpty()
                && inside.count(inside.front()) == inside.size()
                && QStringLiteral("hms").contains(inside.front()))
                return true;
            i = end;
            continue;
        }
        default:
            break;
        }
        const QChar lower = c.toLower();
        // The word General holds letters that would otherwise read as date parts, so it is skipped
        // whole: six characters here and one more by the loop's increment.
        if (lower == u'g' && code.sliced(i).startsWith(QStringLiteral("general"), Qt::CaseInsensitive)) {
            i += 6;
            continue;
        }
        if (lower == u'e') {
            // "0.0E+00" is an exponent, a lone "e" an era year.
            if (i + 1 < n && (code[i + 1] == u'+' || code[i + 1] == u'-'))
                continue;
            return true;
        }
        if (lower == u'd' || lower == u'm' || lower == u'y' || lower == u'h' || lower == u's')
            return true;
    }
    return false;
}

// Bijective base 26 with no zero digit. For 28, (27 % 26) gives "B", then 27 / 26 = 1 gives "A",
// so the result is "AB". Zero or a negative column gives an empty string.
QString columnName(int column)
{
    QString name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

// Accepts an optional $, one to four letters of either case, another optional $ and one to eight
// digits, with nothing after them. "A1:B2" fails the end check, and "A0" fails the range check.
bool parseCellReference(QStringView text, int* row, int* column)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'$')
        ++i;
    long long col = 0;
    const qsizetype lettersStart = i;
    // Capping the letter and digit counts keeps col and r far from overflow until the range check.
    while (i < n && i - lettersStart < 4) {
        const char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            col = col * 26 + (c - u'a' + 1);
        else if (c >= u'A' && c <= u'Z')
            col = col * 26 + (c - u'A' + 1);
        else
            break;
        ++i;
    }
    if (i == lettersStart)
        return false;
    if (i < n && text[i] == u'$')
        ++i;
    long long r = 0;
    const qsizetype digitsStart = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9' && i - digitsStart < 8) {
        r = r * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (i == digitsStart || i != n)
        return false;
    if (r < 1 || r > kMaxRows || col < 1 || col > kMaxColumns)
        return false;
    *row = int(r);
    *column = int(col);
    return true;
}

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "_x" followed by four hexadecimal digits and "_", starting at i.
bool escapeAt(const QString& text, qsizetype i)
{
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        if (!isHex(text[k]))
            return false;
    }
    return true;
}

} // namespace

QString decodeOoxmlEscapes(const QString& text)
{
    // Text without "_x" cannot hold an escape, so it is returned unchanged.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (escapeAt(text, i)) {
            // escapeAt has already checked the four hex digits, so the conversion cannot fail:
            // "_x0041_" becomes "A".
            out.append(QChar(char16_t(text.sliced(i + 2, 4).toUShort(nullptr, 16))));
            i += 6;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

// Each character that needs it becomes _xHHHH_ with upper-case digits. A literal pattern is
// protected by escaping only its leading underscore, so "_x0041_" is written as "_x005F_x0041_"
// and decodes back unchanged.
QString encodeOoxmlEscapes(const QString& text, bool controlCharacters)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Tab, line feed and carriage return stay literal, since XML can hold them.
        const bool control = controlCharacters && c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        const bool xmlInvalid = controlCharacters && (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF);
        if (control || xmlInvalid || escapeAt(text, i))
            out.append(QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')
                       + u'_');
        else
            out.append(c);
    }
    return out;
}

} // namespace datelark::spreadsheet
