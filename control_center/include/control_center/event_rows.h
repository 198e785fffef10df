#pragma once

#include "model/report_list.h"

class TReminderEvent;

namespace datelark {

// The events list's icon for an event: its SMS status picture in the group icon set.
int eventsListIcon(const TReminderEvent& event);

// The row the events list shows for an event, as the store's ShowEvents2 builds it.
TReportRow eventsListRow(TReminderEvent& event);

// Events whose group no longer exists (kept when their group was deleted), in list order, as
// rows of the events list; 0, or -1 after a failure.
int showEventsOfDeletedGroups(TReportList& tmpList);
int countEventsOfDeletedGroups();

}  // namespace datelark
