#pragma once

class TEvents;
class TGroups;
class TReminderEvent;

namespace datelark {

// The notifier keeps its copy of the model in fixed-width texts: the date and the group id at
// most 20 characters, the event's group, e-mail and phone at most 50, the SMS status, its date
// and the reminder's identifier at most 30. Longer values are cut when they come in.
struct NotifierFieldWidths {
    static constexpr int kDate = 20;
    static constexpr int kGroupId = 20;
    static constexpr int kEventGroup = 50;
    static constexpr int kEmail = 50;
    static constexpr int kPhone = 50;
    static constexpr int kStatus = 30;
    static constexpr int kStatusDate = 30;
    static constexpr int kSid = 30;
};

// Cuts the SMS status fields of one event (after a refresh or a scheduling answer).
void cutStatusFields(TReminderEvent& event);
// Cuts every event and group of freshly loaded lists.
void cutToNotifierWidths(TEvents& events, TGroups& groups);

}  // namespace datelark
