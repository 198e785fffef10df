/*
 * Finds the events whose yearly day fell after the day the list was last shown and before today,
 * going back at most kMissedDaysBack days, and puts them at the front of ActualEvents.
 * missedEvents() skips events already in the exclude list, sorts the rest by day and sets each
 * one's DayBefore to its negative distance from today. prependMissedEvents() passes ActualEvents
 * itself as the exclude list, so no event appears there twice.
 */
#include "model/missed_events.h"

#include "model/day_number.h"

#include <QSet>

#include <algorithm>

namespace datelark {

std::vector<TReminderEventPtr> missedEvents(const TEvents& events, const QDate& lastShown, const QDate& today,
                                            const TEvents& exclude)
{
    std::vector<TReminderEventPtr> missed;
    // Nothing is missed when either date is invalid or the list was last shown today or later.
    if (!lastShown.isValid() || !today.isValid() || lastShown >= today)
        return missed;
    const QDate earliest = qMax(lastShown.addDays(1), today.addDays(-kMissedDaysBack));
    QSet<const TReminderEvent*> shown;
    for (const auto& event : exclude.EventsList)
        shown.insert(event.get());
    std::vector<std::pair<qint64, TReminderEventPtr>> found;
    for (const auto& event : events.EventsList) {
        if (event->EventDate.size() <= 4 || shown.contains(event.get()))
            continue;
        // The last day of the event before today: this year's, or last year's when this year's
        // is still to come.
        const QStringView dayAndMonth = QStringView(event->EventDate).first(5);
        QDate day = dayAndMonthIn(dayAndMonth, today.year());
        // This year's day being today or later means it has not passed yet, so the previous year's
        // day is used instead.
        if (day.isValid() && day >= today)
            day = dayAndMonthIn(dayAndMonth, today.year() - 1);
        if (!day.isValid() || day < earliest)
            continue;
        found.emplace_back(day.toJulianDay(), event);
    }
    // A stable sort, so events on one day keep their order from the events list.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    missed.reserve(found.size());
    for (auto& [julianDay, event] : found) {
        // A day three days ago gives DayBefore -3; the shared event object itself is changed.
        event->DayBefore = int(julianDay - today.toJulianDay());
        missed.push_back(std::move(event));
    }
    return missed;
}

int prependMissedEvents(const QDate& lastShown, const QDate& today)
{
    std::vector<TReminderEventPtr> missed = missedEvents(Events, lastShown, today, ActualEvents);
    const int count = int(missed.size());
    ActualEvents.EventsList.insert(ActualEvents.EventsList.begin(), std::make_move_iterator(missed.begin()),
                                   std::make_move_iterator(missed.end()));
    return count;
}

}  // namespace datelark
