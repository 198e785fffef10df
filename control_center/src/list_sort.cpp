#include "control_center/list_sort.h"

#include "model/events.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace datelark {

namespace {

// Sorts entries by a key taken once per entry. Descending when key(first) <= key(last).
template <typename Entry, typename KeyOf>
void sortByKey(std::vector<Entry>& entries, KeyOf keyOf)
{
    if (entries.size() < 2)
        return;
    using Key = decltype(keyOf(entries.front()));
    const bool descending = !(keyOf(entries.back()) < keyOf(entries.front()));

    // Keys are computed once (a group's event count walks all events). The entries are copied
    // (shared pointers), so an error before the last step leaves the list as it was.
    std::vector<std::pair<Key, Entry>> keyed;
    keyed.reserve(entries.size());
    for (const Entry& e : entries)
        keyed.emplace_back(keyOf(e), e);
    if (descending)
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
    else
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = std::move(keyed[i].second);
}

bool sortEvents(TEvents& events, int column, bool smsList)
{
    auto& list = events.EventsList;
    // The SMS list shows the status first, then the date and the text.
    const int key = smsList ? (column == 0 ? 3 : column == 1 ? 0 : column == 2 ? 2 : -1) : (column <= 2 ? column : -1);
    switch (key) {
    case 0:
        sortByKey(list, [](const TReminderEventPtr& e) { return e->EventDateNum; });
        return true;
    case 1:
        sortByKey(list, [](const TReminderEventPtr& e) { return e->EventPeriod; });
        return true;
    case 2:
        sortByKey(list, [](const TReminderEventPtr& e) { return e->EventDescription; });
        return true;
    case 3:
        sortByKey(list, [](const TReminderEventPtr& e) { return e->Status; });
        return true;
    default:
        return false;
    }
}

bool sortGroups(TGroups& groups, const TEvents& events, int column)
{
    auto& list = groups.GroupsList;
    switch (column) {
    case 0:
        sortByKey(list, [](const TReminderGroupPtr& g) { return g->GroupName; });
        return true;
    case 1:
        sortByKey(list, [](const TReminderGroupPtr& g) { return g->GroupPeriod; });
        return true;
    case 2: {
        // GetEventsCount() of every group in one walk over the events.
        QHash<QString, int> counts;
        for (const auto& e : events.EventsList)
            ++counts[e->EventGroup];
        sortByKey(list, [&counts](const TReminderGroupPtr& g) { return counts.value(g->GroupId); });
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

bool sortModelList(SortedList list, int column, TEvents& events, TGroups& groups)
{
    // A failed sort leaves the list as it was.
    try {
        switch (list) {
        case SortedList::Events:
            return sortEvents(events, column, false);
        case SortedList::Sms:
            return sortEvents(events, column, true);
        case SortedList::Groups:
            return sortGroups(groups, events, column);
        }
    } catch (...) {
        return false;
    }
    return false;
}

QStringList markSortedColumn(QStringList captions, int column)
{
    for (QString& c : captions)
        c.remove(u'*');
    if (column >= 0 && column < captions.size())
        captions[column] += u'*';
    return captions;
}

}  // namespace datelark
