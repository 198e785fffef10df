/*
 * Builds the rows that the event, SMS and group lists show from the global Events and Groups
 * lists. Each row keeps a raw pointer back to its event or group, so rows stay valid only while
 * those lists keep their entries. Events whose EventGroup matches no existing GroupId are gathered
 * by one shared helper, which builds a set of group ids once and walks the events in list order.
 * The fill functions clear the target list first, return 0 on success and -1 when anything throws.
 */
#include "control_center/event_rows.h"

#include "model/events.h"

#include <QHash>
#include <QSet>

namespace datelark {

namespace {

constexpr int kFirstStatusIconInGroupSet = 9;  // status index -1..3 -> group icons 8..12
constexpr int kFirstStatusIconInStatusSet = 1;  // status index -1..3 -> status icons 0..4

// One set lookup per event replaces a search through all groups per event; duplicate ids collapse
// to one entry.
QSet<QString> groupIds()
{
    QSet<QString> ids;
    ids.reserve(qsizetype(Groups.GroupsList.size()));
    for (const auto& g : Groups.GroupsList)
        ids.insert(g->GroupId);
    return ids;
}

// The rows of the events whose group no longer exists, in list order.
int showRowsOfDeletedGroups(TReportList& tmpList, TReportRow (*rowOf)(TReminderEvent&))
{
    // Cleared before the try, so on an exception the list keeps only the rows added so far.
    tmpList.Clear();
    try {
        const QSet<QString> ids = groupIds();
        for (const auto& event : Events.EventsList) {
            if (!ids.contains(event->EventGroup))
                tmpList.AddRow(rowOf(*event));
        }
    } catch (...) {
        return -1;
    }
    return 0;
}

}  // namespace

int eventsListIcon(const TReminderEvent& event)
{
    // Offsets the event's status index into the icon set that the events list shares with the
    // groups.
    return event.GetSatusImageIndex() + kFirstStatusIconInGroupSet;
}

TReportRow eventsListRow(TReminderEvent& event)
{
    TReportRow row;
    row.ImageIndex = eventsListIcon(event);
    // Only the first five characters of the stored date are shown.
    row.Caption = event.EventDate.left(5);
    row.SubItems = {QString::number(event.EventPeriod), event.EventDescription};
    row.Event = &event;
    return row;
}

int showEventsOfDeletedGroups(TReportList& tmpList)
{
    return showRowsOfDeletedGroups(tmpList, &eventsListRow);
}

TReportRow smsListRow(TReminderEvent& event)
{
    TReportRow row;
    row.ImageIndex = event.GetSatusImageIndex() + kFirstStatusIconInStatusSet;
    row.Caption = event.Status;
    row.SubItems = {event.EventDate.left(5), event.EventDescription};
    row.Event = &event;
    return row;
}

int showSmsRowsOfDeletedGroups(TReportList& tmpList)
{
    return showRowsOfDeletedGroups(tmpList, &smsListRow);
}

TReportRow groupsListRow(TReminderGroup& group, int eventCount)
{
    TReportRow row;
    row.ImageIndex = group.ImageIndex;
    row.Caption = group.GroupName;
    row.SubItems = {QString::number(group.GroupPeriod), QString::number(eventCount)};
    row.Group = &group;
    return row;
}

int showGroupsCounted(TReportList& tmpList)
{
    tmpList.Clear();
    try {
        QHash<QString, int> counts;
        // Each group id starts at zero so groups without events still show 0. Events of missing
        // groups find no entry and are not counted: with groups A and B and events A, A and X, A
        // shows 2 and B shows 0.
        counts.reserve(qsizetype(Groups.GroupsList.size()) * 2);
        for (const auto& g : Groups.GroupsList)
            counts.insert(g->GroupId, 0);
        for (const auto& event : Events.EventsList) {
            const auto found = counts.find(event->EventGroup);
            if (found != counts.end())
                ++*found;
        }
        // Rows follow GroupsList order; groups that share an id also share one counter.
        for (const auto& group : Groups.GroupsList)
            tmpList.AddRow(groupsListRow(*group, counts.value(group->GroupId)));
    } catch (...) {
        return -1;
    }
    return 0;
}

int countEventsOfDeletedGroups()
{
    const QSet<QString> ids = groupIds();
    int count = 0;
    for (const auto& event : Events.EventsList) {
        if (!ids.contains(event->EventGroup))
            ++count;
    }
    return count;
}

}  // namespace datelark
