#include "model/events.h"

#include "model/day_number.h"
#include "model/group_lookup.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

TEvents Events;
TGroups Groups;
TEvents ActualEvents;

void TEvents::Init()
{
    EventsList.clear();
}

void TEvents::Destroy()
{
    EventsList.clear();
}

int TEvents::IndexOf(const TReminderEvent& RE) const
{
    for (std::size_t i = 0; i < EventsList.size(); ++i) {
        const TReminderEvent& e = *EventsList[i];
        if (e.EventDate == RE.EventDate && e.EventDescription == RE.EventDescription
            && e.EventGroup == RE.EventGroup)
            return int(i);
    }
    return -1;
}

int TEvents::IndexOfByDescription(const QString& d) const
{
    for (std::size_t i = 0; i < EventsList.size(); ++i) {
        if (EventsList[i]->EventDescription == d)
            return int(i);
    }
    return -1;
}

int TEvents::DeleteEventsOfGroup(const QString& g)
{
    int removed = 0;
    for (std::size_t i = EventsList.size(); i-- > 0;) {
        if (EventsList[i]->EventGroup == g) {
            EventsList.erase(EventsList.begin() + std::ptrdiff_t(i));
            ++removed;
        }
    }
    return removed;
}

QString TEvents::ClearPhone(const QString& p)
{
    QString digits;
    digits.reserve(p.size());
    // Whether only the marks people write a number with were taken out (not "+", "." or ",").
    bool onlyBlanksDashesBrackets = true;
    for (QChar c : p) {
        if (c == u' ' || c == u'-' || c == u'(' || c == u')')
            continue;
        if (c == u'+' || c == u'.' || c == u',') {
            onlyBlanksDashesBrackets = false;
            continue;
        }
        digits.append(c);
    }
    // Ten digits from 9 are a number in the events file's own form (the Excel export writes it
    // so): kept, or a round trip through a workbook would lose every phone.
    if (onlyBlanksDashesBrackets && digits.size() == 10 && digits.startsWith(u'9')
        && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return digits;
    if (digits.size() > 11)
        digits.truncate(11);
    if (digits.size() < 11)
        return {};
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return {};
    }
    if (digits.startsWith(u'8') || digits.startsWith(u'7'))
        return digits.mid(1);
    return digits;
}

int TEvents::SortEvents(int PropertyId)
{
    if (PropertyId != 0)
        return 0;
    // The order of the exchange sort of adjacent entries that the lists have always used: ascending
    // dates, ties in their previous (file) order. Sorting (date, position) pairs gives exactly that
    // without chasing every event's pointer at each comparison.
    std::vector<std::uint64_t> keys;
    keys.reserve(EventsList.size());
    for (std::size_t i = 0; i < EventsList.size(); ++i) {
        const auto orderedDate = std::uint32_t(EventsList[i]->EventDateNum) ^ 0x80000000u;
        keys.push_back((std::uint64_t(orderedDate) << 32) | i);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<TReminderEventPtr> sorted;
    sorted.reserve(EventsList.size());
    for (const std::uint64_t key : keys)
        sorted.push_back(std::move(EventsList[std::size_t(key & 0xFFFFFFFFu)]));
    EventsList = std::move(sorted);
    return 0;
}

void TGroups::Init()
{
    GroupsList.clear();
}

void TGroups::Destroy()
{
    GroupsList.clear();
}

int TGroups::IndexOf(const TReminderGroup& RE) const
{
    for (std::size_t i = 0; i < GroupsList.size(); ++i) {
        const TReminderGroup& g = *GroupsList[i];
        if (g.GroupName == RE.GroupName && g.GroupPeriod == RE.GroupPeriod && g.GroupId == RE.GroupId)
            return int(i);
    }
    return -1;
}

namespace {

datelark::GroupLookup& groupLookup()
{
    static datelark::GroupLookup lookup;
    return lookup;
}

}  // namespace

int TGroups::IndexOfId(const QString& tmpId)
{
    return groupLookup().firstWithId(Groups.GroupsList, tmpId);
}

int TGroups::IndexOfName(const QString& tmpName)
{
    return groupLookup().firstWithName(Groups.GroupsList, tmpName);
}

QString TGroups::GetGroupName(const QString& tmpId) const
{
    const int i = IndexOfId(tmpId);
    return i < 0 ? QString() : Groups.GroupsList[std::size_t(i)]->GroupName;
}

QString TGroups::GetGroupId(const QString& tmpName) const
{
    const int i = IndexOfName(tmpName);
    return i < 0 ? QString() : Groups.GroupsList[std::size_t(i)]->GroupId;
}

int TGroups::GetGroupPeriod(const QString& tmpName) const
{
    const int i = IndexOfName(tmpName);
    return i < 0 ? 0 : Groups.GroupsList[std::size_t(i)]->GroupPeriod;
}

std::uint32_t TGroups::GetGroupColor(const QString& tmpId) const
{
    const int i = IndexOfId(tmpId);
    return i < 0 ? 0 : Groups.GroupsList[std::size_t(i)]->GroupColor;
}

QString TGroups::GetNewId()
{
    const QDateTime now = datelark::Clock::now();
    const QDate startOfYear(now.date().year(), 1, 1);
    const qint64 days = startOfYear.daysTo(now.date());
    const qint64 msecs = days * 86400000LL + now.time().msecsSinceStartOfDay();
    return QString::number(msecs);
}

void isEventOn(int todayNum)
{
    ActualEvents.EventsList.clear();
    // The group period is found through the group's name, once per group id. The events of one
    // group share one id text after a load, so the ids of the first few groups are recognised by
    // their storage alone; a file of many groups falls back to a hash of the ids.
    constexpr std::size_t kRecognisedByStorage = 16;
    std::vector<std::pair<QString, int>> recent;
    QHash<QString, int> groupPeriods;
    const auto groupPeriodOf = [&](const QString& groupId) {
        for (const auto& [id, period] : recent) {
            if (id.constData() == groupId.constData() && id.size() == groupId.size())
                return period;
        }
        auto known = groupPeriods.constFind(groupId);
        if (known == groupPeriods.cend())
            known = groupPeriods.insert(groupId, Groups.GetGroupPeriod(Groups.GetGroupName(groupId)));
        if (recent.size() < kRecognisedByStorage)
            recent.emplace_back(groupId, *known);
        return *known;
    };
    for (const auto& event : Events.EventsList) {
        const int d = event->EventDateNum;
        int p = event->EventPeriod;
        if (p == 0)
            p = groupPeriodOf(event->EventGroup);
        // Wide arithmetic: a period near the integer limits must not overflow into "actual".
        if (qint64(d) - qint64(p) <= todayNum && todayNum <= d) {
            event->DayBefore = d - todayNum;
            ActualEvents.EventsList.push_back(event);
        }
    }
}

void isEvent()
{
    isEventOn(datelark::todayNumber());
}
