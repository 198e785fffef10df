/*
 * Excel import and export for builds without the spreadsheet component: each ignores its
 * arguments, prints why it cannot run and exits with kFindings.
 */
#include "command.h"
#include "events_target.h"

namespace datelark::companion {

int runImportExcel(Arguments&, const QString&, const QString&)
{
    return failure(QStringLiteral("this build has no spreadsheet component"));
}

int runExportExcel(Arguments&, const QString&, const QString&)
{
    return failure(QStringLiteral("this build has no spreadsheet component"));
}

}  // namespace datelark::companion
