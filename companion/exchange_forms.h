#pragma once

#include "command.h"

#include <QString>

namespace datelark::companion {

// FILE of an import or export form, once the form's options were taken; empty (with the usage
// printed and exitCode set) when not exactly one argument is left.
QString takeFile(Arguments& options, const QString& usage, int& exitCode);

// The Excel forms of datelark import and datelark export.
int runImportExcel(Arguments& options, const QString& eventsPath, const QString& usage);
int runExportExcel(Arguments& options, const QString& eventsPath, const QString& usage);

}  // namespace datelark::companion
