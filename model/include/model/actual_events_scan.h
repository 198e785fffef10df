#pragma once

#include "model/events.h"

#include <QDate>
#include <QString>

namespace datelark {

// The actual events of an events file without loading every event: each line's actuality is
// decided from its date, period and group id alone, and only the actual events are built. Gives
// the same events, in the same order (nearest first, ties in file order) and with the same
// DayBefore, as a full load followed by SortEvents(0) and isEventOn. For programs that show the
// actual events and never write the file back.
struct ActualEventsScan {
    bool readable = false;  // false: the file is missing or unreadable; both lists are empty
    std::vector<TReminderGroupPtr> groups;
    std::vector<TReminderEventPtr> actual;
};

// Groups of the file are placed in the process-wide Groups, since the actual events' group
// names and colours are looked up there.
ActualEventsScan scanActualEvents(const QString& path, const QDate& today);

}  // namespace datelark
