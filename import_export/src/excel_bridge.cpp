/*
 * Holds the one global spreadsheet-application connection together with helpers that start it,
 * remember a range and turn column numbers into letters.
 */
#include "import_export/excel_bridge.h"

TExcelConnection ExcelConnection;

void TExcelConnection::QuitIfStartedHere()
{
    // Only an application that this program started is quit; one that was already running is left
    // open.
    if (!StartedHere || !Application)
        return;
    Application->quit();
    Application.reset();
}

void TExcelUClass::SetRange(const QString& range, int colCount, int rowCount)
{
    ERange = range;
    EColCount = colCount;
    ERowCount = rowCount;
}

bool TExcelUClass::OpenOfficeApplication(const QString& AppProgId)
{
    if (AppProgId != datelark::kExcelProgId)
        return false;
    // Any earlier application is quit before a new one takes its place.
    if (ExcelConnection.Application)
        ExcelConnection.Application->quit();
    ExcelConnection.Application = std::make_unique<datelark::spreadsheet::Application>();
    // StartedHere records whether this connection launched the program, which is what
    // QuitIfStartedHere checks.
    ExcelConnection.StartedHere = ExcelConnection.Application->startedHere();
    ExcelConnection.Application->setDisplayAlerts(false);
    return true;
}

namespace datelark {

QString columnLetter(int column)
{
    // Only twelve columns have letters; 0, negative numbers and 13 or above give an empty string.
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKL");
    if (column < 1 || column > kLetters.size())
        return {};
    // For example, column 3 gives "C".
    return kLetters.at(column - 1);
}

}  // namespace datelark
