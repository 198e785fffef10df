/*
 * Fills the Control Center's report lists with the events of one group, or with all groups. Each
 * method clears the list first, then adds one row per item pointing at the object it shows. It
 * returns 0, or -1 when an exception escaped, which leaves the rows added so far in the list.
 */
#include "model/events.h"

namespace {

constexpr int kFirstStatusIconInGroupSet = 9;  // status index -1..3 -> group icons 8..12
constexpr int kFirstStatusIconInStatusSet = 1;  // status index -1..3 -> status icons 0..4

}  // namespace

int TEvents::ShowEvents2(TReportList& tmpList, const QString& GID)
{
    tmpList.Clear();
    try {
        // Reads the process-wide Events rather than this object's list, matching the group id
        // exactly.
        for (const auto& event : Events.EventsList) {
            if (event->EventGroup != GID)
                continue;
            if (ProcessMessages)
                ProcessMessages();
            TReportRow row;
            // For example, status index 1 gives group-set icon 10.
            row.ImageIndex = event->GetSatusImageIndex() + kFirstStatusIconInGroupSet;
            row.Caption = event->EventDate.left(5);
            row.SubItems = {QString::number(event->EventPeriod), event->EventDescription};
            // The row keeps a raw pointer, which stays valid only while Events still holds the
            // event.
            row.Event = event.get();
            tmpList.AddRow(row);
        }
    } catch (...) {
        return -1;
    }
    return 0;
}

int TEvents::ShowEventsWithStatuses2(TReportList& tmpList, const QString& GID)
{
    tmpList.Clear();
    try {
        for (const auto& event : Events.EventsList) {
            if (event->EventGroup != GID)
                continue;
            TReportRow row;
            row.ImageIndex = event->GetSatusImageIndex() + kFirstStatusIconInStatusSet;
            row.Caption = event->Status;
            // Only the first five characters of the date, the day and month, are shown.
            row.SubItems = {event->EventDate.left(5), event->EventDescription};
            row.Event = event.get();
            tmpList.AddRow(row);
        }
    } catch (...) {
        return -1;
    }
    return 0;
}

int TGroups::ShowGroups(TReportList& tmpList)
{
    tmpList.Clear();
    try {
        for (const auto& group : GroupsList) {
            TReportRow row;
            row.ImageIndex = group->ImageIndex;
            row.Caption = group->GroupName;
            row.SubItems = {QString::number(group->GroupPeriod), QString::number(group->GetEventsCount())};
            row.Group = group.get();
            tmpList.AddRow(row);
        }
    } catch (...) {
        return -1;
    }
    return 0;
}
