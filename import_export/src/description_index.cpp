/*
 * Keeps the set of event descriptions next to an event list. The set matches the list only while
 * events are added through append, which inserts into both.
 */
#include "import_export/description_index.h"

namespace datelark {

DescriptionIndex::DescriptionIndex(const TEvents& events)
{
    m_descriptions.reserve(qsizetype(events.EventsList.size()));
    for (const auto& event : events.EventsList)
        m_descriptions.insert(event->EventDescription);
}

void DescriptionIndex::append(TEvents& events, TReminderEventPtr event)
{
    // The description is taken before the event is moved into the list, because `event` is empty
    // after the move.
    m_descriptions.insert(event->EventDescription);
    events.EventsList.push_back(std::move(event));
}

}  // namespace datelark
