#pragma once

#include "model/events.h"

#include <QSet>
#include <QString>

namespace datelark {

// The descriptions of an event list, for imports that add only what the list lacks. Same answer
// as IndexOfByDescription(d) != -1 (exact text, case included) without walking the list per line.
class DescriptionIndex final {
public:
    explicit DescriptionIndex(const TEvents& events);

    bool contains(const QString& description) const { return m_descriptions.contains(description); }
    // Appends the event to the list and remembers its description.
    void append(TEvents& events, TReminderEventPtr event);

private:
    QSet<QString> m_descriptions;
};

}  // namespace datelark
