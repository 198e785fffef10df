#pragma once

#include "command.h"

#include <QString>

namespace datelark::companion {

// The events file a command works on: --dir INSTALLDIR (its Data/events.txt, the default
// installation when absent) or --file EVENTSFILE.
struct EventsTarget {
    QString path;
    QString error;  // set when the options are wrong
};
EventsTarget takeEventsTarget(Arguments& arguments);

// Loads the events file into Events and Groups; a file that does not exist yet gives empty lists.
// false (with the message printed) when it exists but cannot be read.
bool loadEventsTarget(const QString& path);

// Saves Events and Groups over the file atomically; false (with the message printed) on failure,
// the old file being whole.
bool saveEventsTarget(const QString& path);

// A report in message markup ("0=…" lines) as plain lines.
QString plainReport(const QString& markup);

int failure(const QString& message);

}  // namespace datelark::companion
