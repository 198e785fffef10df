#pragma once

#include <QStringList>

class TEvents;
class TGroups;

namespace datelark {

// The Control Center's three lists, sorted by a click on a column header. The sort reorders the
// model list behind the list (all events, or all groups), so the new order is also the order of
// every later listing and of the events file.
enum class SortedList { Events, Groups, Sms };

// Keys by column: events list EventDateNum, EventPeriod, EventDescription; group list GroupName,
// GroupPeriod, GetEventsCount(); SMS list Status, EventDateNum, EventDescription. Numbers compare
// as signed integers, texts by their UTF-16 code units (case-sensitive).
//
// The direction comes from the ends of the model list: descending when the first key is not
// greater than the last, else ascending, so repeated clicks alternate while the ends differ.
// The sort is stable (equal keys keep their order). Returns false when the column has no key or
// the sort failed; the list is then unchanged.
bool sortModelList(SortedList list, int column, TEvents& events, TGroups& groups);

// The header captions after a click on column: every "*" removed, one appended to that column.
QStringList markSortedColumn(QStringList captions, int column);

}  // namespace datelark
