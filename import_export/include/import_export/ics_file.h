#pragma once

#include "import_export/import_outcome.h"
#include "model/events.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// iCalendar files (RFC 5545), to move the events to and from calendar programs.

namespace datelark {

// The calendar of an event list: one all-day VEVENT per event with a readable date, repeating
// yearly, with an alarm at the start of its warning period, so that a calendar program reminds of
// exactly the events the reminder window shows on each day. `skipped` counts the events left out
// since their date cannot be read.
struct IcsCalendar {
    QByteArray bytes;
    int written = 0;
    int skipped = 0;
};
IcsCalendar icsCalendar(const TEvents& events, const QDate& today, const QDateTime& stampUtc);

// Writes the calendar of the events, replacing the file atomically; count = the events written,
// skipped = the events without a readable date.
FileOutcome saveIcsFile(const TEvents& events, const QString& path);
// The name the export writes: ".ics" appended unless the name ends with it (in any case).
QString icsExportFileName(const QString& chosen);

// Appends an event for every yearly VEVENT of the calendar whose description no event has yet, in
// the group `groupId`; count = the events appended, skipped = the VEVENTs that do not repeat
// yearly.
FileOutcome appendIcsEvents(TEvents& events, const QByteArray& fileBytes, const QString& groupId);
FileOutcome importIcsFile(TEvents& events, const QString& path, const QString& groupId);

}  // namespace datelark
