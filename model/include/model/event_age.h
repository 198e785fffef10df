#pragma once

#include <QDate>
#include <QString>

#include <optional>

class TReminderEvent;

namespace datelark {

// The number an event reaches on the given day of it: the day's year minus the year of the
// event's date ("12.03.1980" on 12 March 2026 reaches 46). Nothing when the date has no year, or
// the number is 0 or negative.
std::optional<int> ageOn(const TReminderEvent& event, const QDate& day);

// The day of the occurrence that `DayBefore` counts to, seen from today.
QDate occurrenceDay(const TReminderEvent& event, const QDate& today);

// "1 год", "3 года", "46 лет", "111 лет": the number with the Russian plural of "год".
QString yearsText(int years);

// What the rows show after the description: "— 46 лет"; empty when there is no age.
QString ageCaption(const TReminderEvent& event, const QDate& today);

}  // namespace datelark
