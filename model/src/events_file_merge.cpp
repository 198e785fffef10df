/*
 * Merges the events file three ways, once for events and once for groups, with the same mergeKind.
 * Our objects are matched to base records by identity through weak pointers, then by identical
 * saved line. Disk records are matched to base records by identical line in file order. A disk
 * line left unmatched is then paired, by sameRecord, with a base record missing between the same
 * matched neighbours. The result follows disk order, then holds base records deleted on disk but
 * changed by us, then our new records. Only changes coming from the disk side are counted.
 */
#include "events_file_merge.h"

#include "model/events_file.h"
#include "platform/clock.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <unordered_map>

namespace datelark {
namespace {

// The base lines of one text, handed out in file order, each at most once.
class LineQueue final {
public:
    // Each distinct line keeps its base indices in the order they were added, so duplicate lines
    // are matched in file order.
    void add(const QString& line, int index) { m_lines[line].append(index); }
    // The next free index with this line, or -1; skip tells taken ones.
    template <typename Skip>
    int take(const QString& line, Skip skip)
    {
        // Taken indices are removed from the queue; skip lets a caller pass over indices already
        // claimed elsewhere.
        const auto found = m_lines.find(line);
        if (found == m_lines.end())
            return -1;
        QList<int>& indices = *found;
        while (!indices.isEmpty()) {
            const int index = indices.takeFirst();
            if (!skip(index))
                return index;
        }
        return -1;
    }
    int take(const QString& line)
    {
        return take(line, [](int) { return false; });
    }

private:
    QHash<QString, QList<int>> m_lines;
};

// Records are compared by their saved line, so any difference in a saved field counts as a change.
// Texts that fieldText maps to the same line compare equal, such as "a\nb" and "a b".
QString lineOf(const TReminderEvent& event)
{
    return eventLine(event);
}
QString lineOf(const TReminderGroup& group)
{
    return groupLine(group);
}

// Whether two versions of a line plausibly are one record changed, rather than one deleted and
// another added at the same place.
bool sameRecord(const TReminderEvent& a, const TReminderEvent& b)
{
    // Two events count as one changed record when they share a description, or when they share
    // both date and group.
    return a.EventDescription == b.EventDescription || (a.EventDate == b.EventDate && a.EventGroup == b.EventGroup);
}
bool sameRecord(const TReminderGroup& a, const TReminderGroup& b)
{
    // Two groups count as one changed record only when their ids are equal.
    return a.GroupId == b.GroupId;
}

struct KindCounts {
    int added = 0;
    int deleted = 0;
    int changed = 0;
};

template <typename T>
std::vector<std::shared_ptr<T>> mergeKind(const std::vector<std::shared_ptr<T>>& baseRecords,
                                          const std::vector<std::weak_ptr<T>>& baseObjects,
                                          const std::vector<std::shared_ptr<T>>& ours,
                                          const std::vector<std::shared_ptr<T>>& theirs, KindCounts& counts)
{
    const int baseCount = int(baseRecords.size());
    std::vector<QString> baseLines;
    baseLines.reserve(baseRecords.size());
    for (const auto& record : baseRecords)
        baseLines.push_back(lineOf(*record));

    // Our side: an object made from base record i is that record, kept or changed; an object of
    // our own is matched by its line, else it is new.
    std::vector<int> ourVersion(std::size_t(baseCount), -1);
    std::vector<char> weChanged(std::size_t(baseCount), 0);
    std::unordered_map<const T*, int> objectRecord;
    // Matching by identity is used only when there is one weak pointer per base record; otherwise
    // every one of our objects is matched by its line. An expired pointer matches nothing.
    if (int(baseObjects.size()) == baseCount) {
        for (int i = 0; i < baseCount; ++i) {
            if (const auto object = baseObjects[std::size_t(i)].lock())
                objectRecord.emplace(object.get(), i);
        }
    }
    std::vector<QString> ourLines;
    ourLines.reserve(ours.size());
    std::vector<int> unmatched;
    for (int j = 0; j < int(ours.size()); ++j) {
        ourLines.push_back(lineOf(*ours[std::size_t(j)]));
        const auto found = objectRecord.find(ours[std::size_t(j)].get());
        // The first of our entries holding a given object claims its record; a repeat of that
        // object is left unmatched.
        if (found != objectRecord.end() && ourVersion[std::size_t(found->second)] < 0) {
            ourVersion[std::size_t(found->second)] = j;
            weChanged[std::size_t(found->second)] = ourLines.back() != baseLines[std::size_t(found->second)];
        } else {
            unmatched.push_back(j);
        }
    }
    LineQueue baseQueue;
    // Only base records not already claimed by identity are offered for matching by line.
    for (int i = 0; i < baseCount; ++i) {
        if (ourVersion[std::size_t(i)] < 0)
            baseQueue.add(baseLines[std::size_t(i)], i);
    }
    std::vector<int> ourNew;
    for (const int j : unmatched) {
        // An unmatched object of ours takes the first unclaimed base record with an identical
        // line; when none is left, it is new on our side.
        const int i = baseQueue.take(ourLines[std::size_t(j)], [&](int index) { return ourVersion[std::size_t(index)] >= 0; });
        if (i >= 0)
            ourVersion[std::size_t(i)] = j;
        else
            ourNew.push_back(j);
    }

    // The disk's side: its lines matched to base records by content, in order.
    LineQueue allBase;
    for (int i = 0; i < baseCount; ++i)
        allBase.add(baseLines[std::size_t(i)], i);
    const int theirCount = int(theirs.size());
    std::vector<QString> theirLines;
    theirLines.reserve(theirs.size());
    std::vector<int> theirBase(std::size_t(theirCount), -1);
    std::vector<int> baseOnDisk(std::size_t(baseCount), -1);
    // If a line appears twice on disk but once in the base, only the first copy matches; the
    // second is treated as new on disk.
    for (int t = 0; t < theirCount; ++t) {
        theirLines.push_back(lineOf(*theirs[std::size_t(t)]));
        const int i = allBase.take(theirLines.back());
        theirBase[std::size_t(t)] = i;
        if (i >= 0)
            baseOnDisk[std::size_t(i)] = t;
    }
    // A new disk line where a base record went missing between the same neighbours is that record
    // changed, when it still looks like it.
    std::vector<int> theirChangeOf(std::size_t(theirCount), -1);
    std::vector<char> changedOnDisk(std::size_t(baseCount), 0);
    // Worked example: base records 0 to 4, with disk line t0 matching 0, t1 unmatched and t2
    // matching 3. The run is t1, with last = 0 and next = 3. The candidates are 1 and 2, and t1
    // pairs with the first of them that is not on disk and passes sameRecord. Candidates only move
    // forward, so pairings keep their order.
    for (int t = 0, last = -1; t < theirCount;) {
        if (theirBase[std::size_t(t)] >= 0) {
            last = theirBase[std::size_t(t)];
            ++t;
            continue;
        }
        const int runStart = t;
        while (t < theirCount && theirBase[std::size_t(t)] < 0)
            ++t;
        // A run at the end of the disk lines may pair with any base record after the last matched
        // one.
        const int next = t < theirCount ? theirBase[std::size_t(t)] : baseCount;
        for (int k = runStart, candidate = last + 1; k < t && candidate < next; ++k) {
            while (candidate < next && (baseOnDisk[std::size_t(candidate)] >= 0 || changedOnDisk[std::size_t(candidate)]
                                        || !sameRecord(*baseRecords[std::size_t(candidate)], *theirs[std::size_t(k)])))
                ++candidate;
            if (candidate >= next)
                break;
            theirChangeOf[std::size_t(k)] = candidate;
            changedOnDisk[std::size_t(candidate)] = 1;
            ++candidate;
        }
    }

    LineQueue ourNewLines;
    for (const int j : ourNew)
        ourNewLines.add(ourLines[std::size_t(j)], j);
    std::vector<char> ourNewTaken(ours.size(), 0);

    std::vector<std::shared_ptr<T>> merged;
    merged.reserve(std::max(ours.size(), theirs.size()) + ourNew.size());
    for (int t = 0; t < theirCount; ++t) {
        const int kept = theirBase[std::size_t(t)];
        const int changed = theirChangeOf[std::size_t(t)];
        if (kept >= 0) {
            // Kept on disk: ours as it is now, or nothing when we deleted it.
            if (ourVersion[std::size_t(kept)] >= 0)
                merged.push_back(ours[std::size_t(ourVersion[std::size_t(kept)])]);
        } else if (changed >= 0) {
            const int j = ourVersion[std::size_t(changed)];
            // When the disk changed a record, our changed version wins. If we kept the record
            // unchanged, the disk version is taken and counted. If we deleted it, it is dropped.
            if (j >= 0 && weChanged[std::size_t(changed)]) {
                merged.push_back(ours[std::size_t(j)]);
            } else if (j >= 0) {
                merged.push_back(theirs[std::size_t(t)]);
                ++counts.changed;
            }
        } else {
            // New on disk; the same line new on our side too is one record.
            const int same = ourNewLines.take(theirLines[std::size_t(t)]);
            if (same >= 0) {
                ourNewTaken[std::size_t(same)] = 1;
                merged.push_back(ours[std::size_t(same)]);
            } else {
                merged.push_back(theirs[std::size_t(t)]);
                ++counts.added;
            }
        }
    }
    // For base records gone from the disk: one we changed is kept and placed after the
    // disk-ordered records, an unchanged one is counted as deleted, and one we also deleted is
    // simply absent.
    for (int i = 0; i < baseCount; ++i) {
        if (baseOnDisk[std::size_t(i)] >= 0 || changedOnDisk[std::size_t(i)])
            continue;
        // Deleted on disk: gone, unless we changed it meanwhile.
        const int j = ourVersion[std::size_t(i)];
        if (j >= 0 && weChanged[std::size_t(i)])
            merged.push_back(ours[std::size_t(j)]);
        else if (j >= 0)
            ++counts.deleted;
    }
    // Our new records that matched no new disk line go last, in our order.
    for (const int j : ourNew) {
        if (!ourNewTaken[std::size_t(j)])
            merged.push_back(ours[std::size_t(j)]);
    }
    return merged;
}

}  // namespace

// When there is no base, the base lists are empty, so every record on either side is new, and
// identical new lines on both sides are merged into one. Base and disk are both parsed against the
// same today.
MergedLists mergeEventsFile(const EventsFileBase& base, const QByteArray& disk,
                            const std::vector<TReminderEventPtr>& ourEvents,
                            const std::vector<TReminderGroupPtr>& ourGroups)
{
    const QDate today = Clock::today();
    std::vector<TReminderEventPtr> baseEvents;
    std::vector<TReminderGroupPtr> baseGroups;
    if (base.exists)
        readEventsFileBytes(base.bytes, today, baseEvents, baseGroups);
    std::vector<TReminderEventPtr> diskEvents;
    std::vector<TReminderGroupPtr> diskGroups;
    readEventsFileBytes(disk, today, diskEvents, diskGroups);

    MergedLists merged;
    KindCounts events;
    KindCounts groups;
    merged.events = mergeKind(baseEvents, base.events, ourEvents, diskEvents, events);
    merged.groups = mergeKind(baseGroups, base.groups, ourGroups, diskGroups, groups);
    merged.counts = {events.added, events.deleted, events.changed, groups.added, groups.deleted, groups.changed};
    return merged;
}

}  // namespace datelark
