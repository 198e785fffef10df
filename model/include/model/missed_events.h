#pragma once

#include "model/events.h"

#include <QDate>

namespace datelark {

// Reminders the computer was off for: how far back they are looked for.
inline constexpr int kMissedDaysBack = 30;

// The events of the list whose day fell after `lastShown` and before `today`, at most
// kMissedDaysBack days back, oldest first (ties in list order), each with DayBefore the negative
// number of days since its day. An invalid `lastShown` (reminders never shown, or already today)
// gives none. Events in `exclude` (those shown as actual anyway) are left out.
std::vector<TReminderEventPtr> missedEvents(const TEvents& events, const QDate& lastShown, const QDate& today,
                                            const TEvents& exclude);

// Puts the missed events before the actual events of ActualEvents; the number put there.
int prependMissedEvents(const QDate& lastShown, const QDate& today);

}  // namespace datelark
