#pragma once

#include "model/report_list.h"

#include <QString>

class TReminderEvent;
class TReminderGroup;

namespace datelark {

// The events list's icon for an event: its SMS status picture in the group icon set.
int eventsListIcon(const TReminderEvent& event);

// The row the events list shows for an event, as the store's ShowEvents2 builds it.
TReportRow eventsListRow(TReminderEvent& event);

// Events whose group no longer exists (kept when their group was deleted), in list order, as
// rows of the events list; 0, or -1 after a failure.
int showEventsOfDeletedGroups(TReportList& tmpList);
int countEventsOfDeletedGroups();

// The "Без группы" tab's caption, on the events page and the SMS page alike.
inline const QString kNoGroupCaption = QStringLiteral("Без группы");

// The SMS list's row for an event: its status picture and word, date and description.
TReportRow smsListRow(TReminderEvent& event);
// The SMS list of the events whose group no longer exists, in list order; 0, or -1 after a failure.
int showSmsRowsOfDeletedGroups(TReportList& tmpList);

// The group list's row for a group with its number of events.
TReportRow groupsListRow(TReminderGroup& group, int eventCount);

// The rows of the store's ShowGroups, with every group's events counted in one walk over the
// events instead of one walk per group; 0, or -1 after a failure.
int showGroupsCounted(TReportList& tmpList);

}  // namespace datelark
