#pragma once

#include "import_export/import_outcome.h"
#include "model/events.h"

#include <QString>

#include <functional>

// Writes every event into rows 1..N of the first worksheet of the workbook FN (A date, B
// description, C e-mail, D phone, no header); an existing .xlsx keeps its other sheets and cells.
// rf is the answer to the overwrite question (0 "Да", 1 "Нет"); both write the same rows. The
// number of rows written, 0 when nothing was saved.
int SaveAsExcel(const TEvents& events, const QString& FN, int rf);

namespace datelark {

// Called after each row with its index from 0, and the total.
using ExportProgress = std::function<void(int row, int total)>;

// The export with its failure told: ok only when the file was saved; error then says why (an
// existing file is left whole).
FileOutcome exportToExcel(const TEvents& events, const QString& path, const ExportProgress& progress = {});

// The name the export writes: ".xls" appended unless the name holds ".xls" already (".xlsx" does).
QString excelExportFileName(const QString& chosen);

// The report of the export command, in message markup.
QString excelExportReport(const QString& path, const FileOutcome& outcome);

}  // namespace datelark
