#pragma once

#include <QString>
#include <cstdint>

// A group of events with its display name, colour, icon and default warning period.
class TReminderGroup {
public:
    QString GroupId;          // decimal digits from GetNewId; "00" when read without one
    QString GroupName;
    std::uint32_t GroupColor = 0;  // 0x00BBGGRR, or 0xFF0000nn for system colour nn
    int GroupPeriod = 0;
    int ImageIndex = 0;

    int GetEventsCount() const;
};
