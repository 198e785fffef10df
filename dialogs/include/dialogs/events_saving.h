#pragma once

#include <QString>

namespace datelark {

// Saves Events and Groups over the events file through the model's save, which merges what
// another program wrote there meanwhile; when it did, the user is told once, in the suite's box,
// what came from elsewhere. False on failure (the old file whole): lastEventsSave().reason says
// why.
bool saveEventsTellingMerge(const QString& path);
// The same, telling the user also why a save failed: for the saves a program makes on its own
// (the reminder window's after an SMS reminder was scheduled or cancelled, or a phone typed).
bool saveEventsTellingOutcome(const QString& path);

}  // namespace datelark
