/*
 * Converts between vCard BDAY values and event dates "DD.MM" or "DD.MM.YYYY". eventDateOfBirthday
 * reads YYYYMMDD, YYYY-MM-DD, --MMDD or --MM-DD and drops any time part. birthdayOfEventDate
 * writes YYYYMMDD, or --MMDD when there is no valid year.
 */
#include "import_export/vcard_birthday.h"

#include "model/day_number.h"

#include <QDate>

#include <algorithm>
#include <cstdio>

namespace datelark {
namespace {

// Dates without a year are checked in this leap year, so 29 February passes.
constexpr int kLeapYear = 2000;

// The number written by exactly `count` ASCII digits at `from`, or -1.
int digitsAt(QByteArrayView text, qsizetype from, qsizetype count)
{
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

struct DayOfMonth {
    int year = 0;  // 0: none
    // Stays -1 when no digits are read; a malformed month or day fails the date check later.
    int month = -1;
    int day = -1;
};

// MMDD or MM-DD after the "--" of a date without a year.
DayOfMonth withoutYear(QByteArrayView text)
{
    if (text.size() == 4)
        return {0, digitsAt(text, 0, 2), digitsAt(text, 2, 2)};
    if (text.size() == 5 && text[2] == '-')
        return {0, digitsAt(text, 0, 2), digitsAt(text, 3, 2)};
    // Any other length gives year 0 with month and day -1, which the date check rejects.
    return {};
}

// YYYYMMDD or YYYY-MM-DD.
DayOfMonth withYear(QByteArrayView text)
{
    if (text.size() == 8)
        return {digitsAt(text, 0, 4), digitsAt(text, 4, 2), digitsAt(text, 6, 2)};
    if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        return {digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)};
    return {};
}

}  // namespace

QString eventDateOfBirthday(QByteArrayView value, int omittedYear)
{
    QByteArrayView text = value.trimmed();
    // A date-time gives its date; a birthday is a whole day.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == 'T' || text[i] == 't') {
            text = text.first(i);
            break;
        }
    }
    // "1985-04-07" gives year 1985, month 4 and day 7; "--0407" gives year 0, month 4 and day 7.
    DayOfMonth date = text.startsWith("--") ? withoutYear(text.sliced(2)) : withYear(text);
    // A year containing a non-digit comes back as -1 and rejects the whole value.
    if (date.year < 0)
        return {};
    // A year equal to omittedYear counts as absent. When omittedYear is 0 this changes nothing,
    // because year 0 already means none.
    if (date.year == omittedYear)
        date.year = 0;
    // A yearless date is checked in kLeapYear: month 2, day 30 fails, while month 2, day 29
    // passes.
    if (!QDate(date.year > 0 ? date.year : kLeapYear, date.month, date.day).isValid())
        return {};
    // Day first, zero-padded: day 7, month 4 and year 1985 give "07.04.1985".
    QString out = QStringLiteral("%1.%2").arg(date.day, 2, 10, QLatin1Char('0')).arg(date.month, 2, 10, QLatin1Char('0'));
    if (date.year > 0)
        out += QStringLiteral(".%1").arg(date.year, 4, 10, QLatin1Char('0'));
    return out;
}

QByteArray birthdayOfEventDate(QStringView eventDate)
{
    // Whatever the reminders read from the first five characters is the day and month written.
    if (!nextOccurrence(eventDate, QDate(kLeapYear, 1, 1)).isValid())
        return {};
    // Day and month come from the first five characters, split at their dot: "07.04" gives day 7
    // and month 4.
    const QStringView dayAndMonth = eventDate.first(5);
    const qsizetype dot = dayAndMonth.indexOf(u'.');
    const int day = dayAndMonth.first(dot).trimmed().toInt();
    const int month = dayAndMonth.sliced(dot + 1).trimmed().toInt();
    const QStringView rest = eventDate.sliced(5).trimmed();
    int year = 0;
    // A year counts only as "." plus exactly four digits after those five characters, and only if
    // it forms a valid date. Anything else is written without a year.
    if (rest.size() == 5 && rest[0] == u'.'
        && std::all_of(rest.begin() + 1, rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        year = rest.sliced(1).toInt();
    const bool haveYear = year > 0 && QDate(year, month, day).isValid();
    // Sixteen bytes hold the longest output: eight digits and the terminator.
    char text[16];
    if (haveYear)
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    else
        std::snprintf(text, sizeof text, "--%02d%02d", month, day);
    return QByteArray(text);
}

}  // namespace datelark
