/*
 * Chooses the events actual on a day straight from the events file, fully parsing only the lines
 * that qualify. A first pass puts the file's groups into the process-wide Groups. A second pass
 * reads just the date, group and period of each event line. The chosen lines are sorted by date,
 * ties in file order, and only then built into events with DayBefore set.
 */
#include "model/actual_events_scan.h"

#include "events_file_records.h"

#include "model/day_number.h"

#include <string_view>
#include <unordered_map>

namespace datelark {

using namespace events_file_records;

namespace {

std::u16string_view keyOf(QStringView view)
{
    return {view.utf16(), std::size_t(view.size())};
}

std::string_view keyOf(QByteArrayView view)
{
    return {view.data(), std::size_t(view.size())};
}

// An event line kept for full parsing: its next-occurrence day number, its position among the
// event lines, and where it lies in the text so it can be sliced again.
struct Candidate {
    int date;
    int order;
    qsizetype start;
    qsizetype length;
};

template <typename View>
void scan(View text, const QDate& today, ActualEventsScan& result)
{
    // Groups first: the period of an event's group decides its actuality, and groups may stand
    // anywhere in the file.
    forEachLine(text, [&](View line) {
        if (!isBlank(line) && line.front() == 'g')
            result.groups.push_back(readGroup(line));
    });
    // This must come before any period is looked up, because GetGroupName and GetGroupPeriod read
    // the process-wide Groups.
    Groups.GroupsList = result.groups;

    // Holds the period for each group id text, found through the group's name once per distinct
    // id. The keys view the scanned text, which outlives the map.
    std::unordered_map<decltype(keyOf(View())), int> periodOfGroupId;
    const auto groupPeriod = [&](View id) {
        const auto [known, added] = periodOfGroupId.try_emplace(keyOf(id), 0);
        if (added)
            known->second = Groups.GetGroupPeriod(Groups.GetGroupName(RecordFields<View>::toText(id)));
        return known->second;
    };
    static const auto kNoGroup = kNoGroupId.toLatin1();

    const int todayNum = dayNumber(today);
    NextOccurrences dates(today);
    std::vector<Candidate> candidates;
    int order = 0;
    forEachLine(text, [&](View line) {
        if (isBlank(line) || line.front() == 'g')
            return;
        const int thisOrder = order++;
        const RecordFields<View> fields(line, 3);
        const int d = dates.dayNumberOf(fields.view(1));
        if (d < todayNum)
            return;  // unreadable: never actual
        int p = fields.number(3);
        if (p == 0) {
            if (fields.has(2))
                p = groupPeriod(fields.view(2));
            else if constexpr (std::is_same_v<View, QStringView>)
                p = groupPeriod(QStringView(kNoGroupId));
            else
                p = groupPeriod(QByteArrayView(kNoGroup));
        }
        // Wide arithmetic keeps a huge period from overflowing, and d is already at least today.
        // For example, d = today + 5 with p = 7 qualifies, since today - 2 <= today, and later
        // gets DayBefore 5.
        if (qint64(d) - qint64(p) <= todayNum)
            candidates.push_back({d, thisOrder, line.data() - text.data(), line.size()});
    });

    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.date != b.date ? a.date < b.date : a.order < b.order;
    });
    GroupIdTexts groupIds;
    result.actual.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        TReminderEventPtr event = readEvent(text.sliced(c.start, c.length), dates, &groupIds);
        event->DayBefore = event->EventDateNum - todayNum;
        result.actual.push_back(std::move(event));
    }
}

}  // namespace

ActualEventsScan scanActualEvents(const QString& path, const QDate& today)
{
    ActualEventsScan result;
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes) {
        Groups.GroupsList.clear();
        return result;
    }
    result.readable = true;
    if (!startsWithByteOrderMark(*bytes)) {
        scan(QByteArrayView(*bytes), today, result);
    } else {
        const QString text = decodeText(*bytes);
        scan(QStringView(text), today, result);
    }
    return result;
}

}  // namespace datelark
