#pragma once

// The three-way merge of the events file, line by line: the file as this program read it is the
// base, this program's lists one side and the file on disk the other.

#include "model/events.h"
#include "model/events_file_sync.h"

#include <memory>
#include <vector>

namespace datelark {

struct MergedLists {
    std::vector<TReminderEventPtr> events;
    std::vector<TReminderGroupPtr> groups;
    MergeCounts counts;  // what came from the disk's side
};

// Records added or deleted on either side are added or deleted; a record changed on both sides
// takes this program's version; the order follows the disk, with this program's new records at
// the end. This program's objects are kept wherever its version stays, with what they hold
// beyond the file (statuses).
MergedLists mergeEventsFile(const EventsFileBase& base, const QByteArray& disk,
                            const std::vector<TReminderEventPtr>& ourEvents,
                            const std::vector<TReminderGroupPtr>& ourGroups);

}  // namespace datelark
