#pragma once

#include <QString>

namespace datelark::bench {

// The Control Center's benchmark file: 100,000 events in 12 groups, the first group holding
// exactly 10,000 of them and the other eleven sharing the rest, mixed through the file.
inline constexpr int kBenchEventCount = 100000;
inline constexpr int kBenchGroupCount = 12;
inline constexpr int kBigGroupEventCount = 10000;

void writeTwelveGroupsFile(const QString& path);

}  // namespace datelark::bench
