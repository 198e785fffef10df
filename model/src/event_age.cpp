/*
 * Derives the age an event reaches on the day of its occurrence and words it as a Russian caption.
 */
#include "model/event_age.h"

#include "model/day_number.h"
#include "model/reminder_event.h"

namespace datelark {

std::optional<int> ageOn(const TReminderEvent& event, const QDate& day)
{
    // DD.MM has no year; the day and month alone never give one.
    if (event.EventDate.size() <= 5 || !day.isValid())
        return std::nullopt;
    // Two-digit years read as 20YY here too, so "12.03.80" counts from 2080 and gives no age
    // before then.
    const QDate date = readDayFirstDate(event.EventDate);
    if (!date.isValid())
        return std::nullopt;
    const int years = day.year() - date.year();
    if (years <= 0)
        return std::nullopt;
    return years;
}

QDate occurrenceDay(const TReminderEvent& event, const QDate& today)
{
    // Relies on DayBefore having been written for this today. A negative value, as missed events
    // carry, points into the past.
    return today.addDays(event.DayBefore);
}

QString yearsText(int years)
{
    // The plural is chosen by the last two digits: 21 gives "год", 22 gives "года", and 11 to 14
    // and 111 give "лет".
    const int lastTwo = years % 100;
    const int last = years % 10;
    const char16_t* word = u"лет";
    if (last == 1 && lastTwo != 11)
        word = u"год";
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        word = u"года";
    return QString::number(years) + u' ' + QString::fromUtf16(word);
}

QString ageCaption(const TReminderEvent& event, const QDate& today)
{
    const std::optional<int> years = ageOn(event, occurrenceDay(event, today));
    return years ? QStringLiteral("— ") + yearsText(*years) : QString();
}

}  // namespace datelark
