#pragma once

#include <QString>

namespace datelark::bench {

// An events file of the given size in twelve groups (about one event in twenty-two inside its
// warning period on any day), and, when remindPath is not empty, the same reminders as lines of
// the classic `remind` program ("REM 12 Dec +7 MSG text"), for timing both on one job.
void writeTwelveGroupFiles(const QString& eventsPath, int eventCount, const QString& remindPath);

// As many groups as events, each event in a group of its own, every event with period 0: the
// group lookups per event dominate such a file.
void writeOneGroupPerEventFile(const QString& eventsPath, int eventCount);

}  // namespace datelark::bench
