#pragma once

#include "import_export/excel_bridge.h"
#include "model/events.h"

#include <QString>
#include <QStringList>

namespace datelark {

// What the reading of a workbook appended and what it left out.
struct ExcelImportResult {
    int appended = 0;
    int skippedUndated = 0;   // rows whose date text is no date ("Дата", "5 марта", a date before 1900)
    int skippedNoText = 0;    // rows with a date and no event text
    int skippedNoDate = 0;    // rows with an event text and no date
    bool cutAtLastRow = false;  // the date column goes on past the last row read
    int afterGap = 0;         // dates below the empty cells where the reading stopped
    bool tooLarge = false;    // the reading ended at the workbook's limits (the rows read so far are taken)
    QString failure;          // why else the reading ended early
};

// The column mapping handed to the reading: date, e-mail, event text, phone, each "0" (no
// column) or the 1-based position of an entry of the non-empty columns list ("sheet=column").
ExcelImportResult readExcelRows(TEvents& events, TExcelUClass& holder, const QStringList& CL,
                                const QStringList& SL, int Sh, int Gi);

// A cell's text as the import takes it: trimmed, double quotes dropped, commas as full stops.
QString importedCellText(const QString& text);

// The import's report in message markup.
QString excelImportReport(const ExcelImportResult& result);

constexpr int kExcelImportLastRow = 50000;
constexpr int kExcelImportEmptyRun = 20;

}  // namespace datelark

// Appends one event per row of the active workbook that has a readable date and an event text,
// into group number Gi of Groups; the number appended. FN is the workbook's name (it is already
// open). Quits the spreadsheet application when this connection started it.
int LoadFromExcel(TEvents& events, const QStringList& CL, const QStringList& SL, const QString& FN, int Sh, int Gi);
