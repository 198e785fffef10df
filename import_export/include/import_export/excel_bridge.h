#pragma once

#include "spreadsheet/spreadsheet.h"

#include <QString>

#include <memory>

// The connection to the spreadsheet application that the Excel export and import share, one per
// process. The spreadsheet component always starts an application of its own, so a connection
// always counts as started here and is quit by the operation that opened it.
struct TExcelConnection {
    std::unique_ptr<datelark::spreadsheet::Application> Application;  // empty when not connected
    bool StartedHere = false;
    bool Connected = false;  // the result of the last OpenOfficeApplication, stored by its caller

    // Quits the application when this connection started it, and forgets it.
    void QuitIfStartedHere();
};
extern TExcelConnection ExcelConnection;

// The holder of the range being read by the import.
class TExcelUClass final {
public:
    int WB_id = 0;
    int WS_id = 0;
    int Cx = 0;
    int Cy = 0;
    QString ERange;  // "A1:A10"
    int EColCount = 0;
    int ERowCount = 0;

    void SetRange(const QString& range, int colCount, int rowCount);

    // Opens the connection for "Excel.Application" with prompts silenced; false for any other
    // identifier (no such application here). An application left by an earlier operation is quit
    // first: nothing else could ever attach to it.
    static bool OpenOfficeApplication(const QString& AppProgId);
};

namespace datelark {

inline const QString kExcelProgId = QStringLiteral("Excel.Application");

// Column letters of range texts: 1 = "A" … 12 = "L"; empty outside that.
QString columnLetter(int column);

}  // namespace datelark
