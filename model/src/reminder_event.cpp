#include "model/events.h"

#include "model/day_number.h"
#include "model/service_time.h"
#include "model/status_words.h"
#include "platform/clock.h"

using namespace datelark;

namespace {

// The event's day and month (its first five characters) in the given year, or an invalid date
// when unreadable.
QDate occurrenceIn(const QString& eventDate, int year)
{
    return dayAndMonthIn(QStringView(eventDate).first(5), year);
}

// The year of a day; a load asks it for the same day once per event.
int yearOf(const QDate& day)
{
    thread_local QDate lastDay;
    thread_local int lastYear = 0;
    if (day != lastDay) {
        lastDay = day;
        lastYear = day.year();
    }
    return lastYear;
}

// Next occurrence from today on; invalid when the day and month cannot be read.
QDate nextOccurrence(const QString& eventDate, const QDate& today)
{
    if (eventDate.size() <= 4)
        return {};
    const int year = yearOf(today);
    const QDate thisYear = occurrenceIn(eventDate, year);
    if (!thisYear.isValid())
        return {};
    if (thisYear >= today)
        return thisYear;
    return occurrenceIn(eventDate, year + 1);
}

}  // namespace

int TReminderEvent::DateConv() const
{
    return DateConvOn(Clock::today());
}

int TReminderEvent::DateConvOn(const QDate& today) const
{
    const QDate next = nextOccurrence(EventDate, today);
    return next.isValid() ? dayNumber(next) : 0;
}

QString TReminderEvent::DateConvForSMSSched() const
{
    const QDate next = nextOccurrence(EventDate, Clock::today());
    if (!next.isValid())
        return {};
    const QString local = next.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 10:00:00");
    return ToServiceDateText(ToServiceTime(local));
}

TReminderGroup* TReminderEvent::GetGroup() const
{
    for (const auto& group : Groups.GroupsList) {
        if (group->GroupId == EventGroup)
            return group.get();
    }
    return nullptr;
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
    for (const auto& event : Events.EventsList) {
        if (event->EventGroup == GroupId)
            ++count;
    }
    return count;
}
