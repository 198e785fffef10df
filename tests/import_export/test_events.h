#pragma once

#include "model/events.h"

namespace datelark::test {

// An event of group "1" with its day number computed, as the imports and the editor make them.
inline TReminderEventPtr makeEvent(const QString& date, const QString& description, const QString& email = {},
                                   const QString& phone = {})
{
    auto e = std::make_shared<TReminderEvent>();
    e->EventDate = date;
    e->EventDateNum = e->DateConv();
    e->EventDescription = description;
    e->EventGroup = QStringLiteral("1");
    e->Email = email;
    e->Phone = phone;
    return e;
}

}  // namespace datelark::test
