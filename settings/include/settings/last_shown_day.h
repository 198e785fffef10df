#pragma once

#include <QDate>

namespace datelark {

// The last day the user was shown the reminders, by the reminder window or the tray notifier's
// window, kept per user in the registry file ("LastShownDay" under the installation's key), so
// that the reminders of the days the computer was off can be shown on the next day it is on.
QDate lastShownDay();
// False when the registry file could not be written.
bool setLastShownDay(const QDate& day);

// What a program that shows the reminders keeps between its builds of the list.
class ShownDays final {
public:
    // The list is shown to the user today. On the first showing of a day the missed days are
    // those after the last day recorded (any program of the user's may have recorded it), and
    // today is recorded; true then. Later showings of the same day keep what the first found.
    bool shownOn(const QDate& today);

    // The last day shown before today's first showing; invalid when there is nothing missed (the
    // first start ever, or reminders shown today already).
    QDate missedAfter() const { return m_missedAfter; }

private:
    QDate m_day;
    QDate m_missedAfter;
};

}  // namespace datelark
