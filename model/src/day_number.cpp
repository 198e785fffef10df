#include "model/day_number.h"

#include "platform/clock.h"

namespace datelark {
namespace {

constexpr qint64 kJulianDayOf30Dec1899 = 2415019;

// A number of one or more digits, blanks around it allowed; -1 otherwise.
int readPart(QStringView part)
{
    part = part.trimmed();
    if (part.isEmpty() || part.size() > 9)
        return -1;
    int value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}  // namespace

int dayNumber(const QDate& date)
{
    return int(date.toJulianDay() - kJulianDayOf30Dec1899);
}

QDate dateOfDayNumber(int dayNumber)
{
    return QDate::fromJulianDay(dayNumber + kJulianDayOf30Dec1899);
}

int todayNumber()
{
    return dayNumber(Clock::today());
}

namespace {

QDate validDate(int year, int month, int day)
{
    if (day < 1 || month < 1 || month > 12 || year < 1 || year > 9999)
        return {};
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, month, day);
}

}  // namespace

QDate dayAndMonthIn(QStringView dayAndMonth, int year)
{
    // The year adds the third part, so the day and month must hold exactly one dot.
    const qsizetype dot = dayAndMonth.indexOf(u'.');
    if (dot < 0 || dayAndMonth.indexOf(u'.', dot + 1) >= 0)
        return {};
    return validDate(year, readPart(dayAndMonth.sliced(dot + 1)), readPart(dayAndMonth.first(dot)));
}

QDate readDayFirstDate(QStringView text)
{
    const qsizetype firstDot = text.indexOf(u'.');
    if (firstDot < 0)
        return {};
    const qsizetype secondDot = text.indexOf(u'.', firstDot + 1);
    if (secondDot < 0 || text.indexOf(u'.', secondDot + 1) >= 0)
        return {};
    const int day = readPart(text.first(firstDot));
    const int month = readPart(text.sliced(firstDot + 1, secondDot - firstDot - 1));
    int year = readPart(text.sliced(secondDot + 1));
    if (year >= 0 && text.sliced(secondDot + 1).trimmed().size() <= 2)
        year += 2000;  // a two-digit year is of this century
    return validDate(year, month, day);
}

namespace {

// The year of a day; a load asks it for the same day once per event.
int yearOf(const QDate& day)
{
    thread_local QDate lastDay;
    thread_local int lastYear = 0;
    if (day != lastDay) {
        lastDay = day;
        lastYear = day.year();
    }
    return lastYear;
}

}  // namespace

QDate nextOccurrence(QStringView eventDate, const QDate& today)
{
    if (eventDate.size() <= 4)
        return {};
    const QStringView dayAndMonth = eventDate.first(5);
    const int year = yearOf(today);
    const QDate thisYear = dayAndMonthIn(dayAndMonth, year);
    if (!thisYear.isValid())
        return {};
    if (thisYear >= today)
        return thisYear;
    return dayAndMonthIn(dayAndMonth, year + 1);
}

}  // namespace datelark
