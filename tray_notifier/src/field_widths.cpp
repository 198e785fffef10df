/*
 * Shortens the text fields of every event and group to the notifier's fixed widths.
 * cutStatusFields handles just the status, status date and SID, so those fields can be cut again
 * after a status refresh without touching the others.
 */
#include "tray_notifier/field_widths.h"

#include "model/events.h"

namespace datelark {
namespace {

void cut(QString& text, int width)
{
    // Text already within the width is left unchanged.
    if (text.size() > width)
        text.truncate(width);
}

}  // namespace

void cutStatusFields(TReminderEvent& event)
{
    cut(event.Status, NotifierFieldWidths::kStatus);
    cut(event.StatusDate, NotifierFieldWidths::kStatusDate);
    cut(event.SID, NotifierFieldWidths::kSid);
}

void cutToNotifierWidths(TEvents& events, TGroups& groups)
{
    for (const TReminderEventPtr& event : events.EventsList) {
        cut(event->EventDate, NotifierFieldWidths::kDate);
        cut(event->EventGroup, NotifierFieldWidths::kEventGroup);
        cut(event->Email, NotifierFieldWidths::kEmail);
        cut(event->Phone, NotifierFieldWidths::kPhone);
        cutStatusFields(*event);
    }
    for (const TReminderGroupPtr& group : groups.GroupsList)
        cut(group->GroupId, NotifierFieldWidths::kGroupId);
}

}  // namespace datelark
