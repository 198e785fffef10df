#pragma once

#include "import_export/import_outcome.h"
#include "model/events.h"

#include <QString>

// Text files of the older reminder program Mindlet: one event a line, "DDMM[YYYY]|group|period|
// description"; lines starting with "g" describe groups and are skipped.

// Appends the events whose description no event has yet; the number appended, 0 when the file
// cannot be read.
int LoadFromMNL(TEvents& events, const QString& FN);

namespace datelark {

int appendMnlText(TEvents& events, const QString& text);
FileOutcome importMnlFile(TEvents& events, const QString& path);

// "25121990" as "25.12.1990", "2512" as "25.12".
QString mnlDateText(QStringView digits);

}  // namespace datelark
