#pragma once

#include <QString>

namespace datelark::bench {

// Writes an events file of the given size with realistic Russian groups and events spread over the
// year (about one in twenty inside its warning period on any day).
void writeGeneratedEventsFile(const QString& path, int eventCount);

}  // namespace datelark::bench
