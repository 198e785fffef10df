#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace datelark {

// What the loader had to default, or why an event can never be shown, for one line of an events file.
struct LineFinding {
    int lineNumber = 0;  // 1-based, counting every line of the file
    QStringList problems;
};

struct EventsFileReport {
    bool readable = false;
    int events = 0;
    int groups = 0;
    std::vector<LineFinding> findings;
};

// Reads the file as the programs do and reports each line that could not be read fully.
EventsFileReport checkEventsFile(const QString& path);

}  // namespace datelark
