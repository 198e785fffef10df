/*
 * Day arithmetic and group lookups for events and groups: the next yearly occurrence of an event's
 * date as a day number or as a service-time text, and the group that an event names by its id.
 */
#include "model/events.h"

#include "model/day_number.h"
#include "model/service_time.h"
#include "model/status_words.h"
#include "platform/clock.h"

using namespace datelark;

int TReminderEvent::DateConv() const
{
    return DateConvOn(Clock::today());
}

int TReminderEvent::DateConvOn(const QDate& today) const
{
    const QDate next = nextOccurrence(EventDate, today);
    // 0 when the date text gives no valid occurrence.
    return next.isValid() ? dayNumber(next) : 0;
}

QString TReminderEvent::DateConvForSMSSched() const
{
    const QDate next = nextOccurrence(EventDate, Clock::today());
    if (!next.isValid())
        return {};
    // Sets the time to 10:00 local on the next occurrence, then shifts it to service time and
    // writes it year first.
    const QString local = next.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 10:00:00");
    return ToServiceDateText(ToServiceTime(local));
}

TReminderGroup* TReminderEvent::GetGroup() const
{
    const int i = TGroups::IndexOfId(EventGroup);
    // Null when no group has the event's id; the pointer stays owned by Groups.GroupsList.
    return i < 0 ? nullptr : Groups.GroupsList[std::size_t(i)].get();
}

QString TReminderEvent::GetGroupName() const
{
    const TReminderGroup* group = GetGroup();
    return group ? group->GroupName : QString();
}

int TReminderEvent::GetImageIndex() const
{
    const TReminderGroup* group = GetGroup();
    return group ? group->ImageIndex : 0;
}

int TReminderEvent::GetSatusImageIndex() const
{
    return statusImageIndex(Status);
}

int TReminderGroup::GetEventsCount() const
{
    int count = 0;
    // Groups are matched by id across all events, so each call walks the whole list.
    for (const auto& event : Events.EventsList) {
        if (event->EventGroup == GroupId)
            ++count;
    }
    return count;
}
