#include "import_export/excel_bridge.h"
#include "import_export/excel_export.h"
#include "import_export/import_outcome.h"

#include <QFileInfo>

using namespace datelark;
namespace ss = datelark::spreadsheet;

namespace {

const QString kLegacyWorkbook =
    QStringLiteral("255=Файл формата Excel 97-2003 нельзя дополнить. Выберите другое имя файла");
const QString kDamagedWorkbook = QStringLiteral("255=Файл не является книгой Excel или повреждён");

// An existing workbook is written into only when all of it reads back: what cannot be read here
// would be carried into the saved file as it is, and the file would stay damaged.
bool readsBack(ss::Workbook& book)
{
    for (int s = 1; s <= book.worksheets().count(); ++s) {
        if (!book.worksheets().item(s)->lastRow())
            return false;
    }
    return true;
}

FileOutcome failed(QString reason)
{
    // Nothing was saved: close what was opened without saving; the file on disk is as it was.
    ExcelConnection.QuitIfStartedHere();
    return {false, 0, std::move(reason)};
}

}  // namespace

namespace datelark {

QString excelExportFileName(const QString& chosen)
{
    // A new workbook holds .xlsx content: a name without an Excel extension gets that one.
    return chosen.contains(QStringLiteral(".xls")) ? chosen : chosen + QStringLiteral(".xlsx");
}

FileOutcome exportToExcel(const TEvents& events, const QString& path, const ExportProgress& progress)
{
    ExcelConnection.Connected = TExcelUClass::OpenOfficeApplication(kExcelProgId);
    if (!ExcelConnection.Connected)
        return failed(QStringLiteral("нет приложения для работы с таблицами"));
    ss::Application& excel = *ExcelConnection.Application;
    const bool existed = QFileInfo::exists(path);
    ss::Workbook* book = existed ? excel.workbooks().open(path) : excel.workbooks().add();
    if (!book) {
        const ss::ErrorKind kind = excel.lastError().kind;
        if (kind == ss::ErrorKind::FileNotFound || kind == ss::ErrorKind::Unreadable)
            return failed(unreadableFileReason(path));
        return failed(kDamagedWorkbook);
    }
    if (book->fileFormat() == ss::FileFormat::Xls)
        return failed(kLegacyWorkbook);
    if (existed && !readsBack(*book))
        return failed(kDamagedWorkbook);
    ss::Worksheet* sheet = book->worksheets().item(1);
    if (!sheet)
        return failed(excel.lastError().reason);

    // The window may process its timers between rows; the rows written are the events of now.
    const std::vector<TReminderEventPtr> snapshot = events.EventsList;
    const int total = int(snapshot.size());
    int rows = 0;
    for (int i = 0; i < total; ++i) {
        const TReminderEvent& e = *snapshot[std::size_t(i)];
        const QString* values[] = {&e.EventDate, &e.EventDescription, &e.Email, &e.Phone};
        for (int column = 1; column <= 4; ++column) {
            if (!sheet->cells(i + 1, column).setValue(*values[column - 1]))
                return failed(excel.lastError().reason);
        }
        if (progress)
            progress(i, total);
        rows = i + 1;
    }
    const bool saved = existed ? book->save() : book->saveAs(path);
    if (!saved) {
        const ss::Error error = excel.lastError();
        return failed(error.kind == ss::ErrorKind::LegacyFormat ? kLegacyWorkbook : error.reason);
    }
    ExcelConnection.QuitIfStartedHere();
    return {true, rows, {}};
}

QString excelExportReport(const QString& path, const FileOutcome& outcome)
{
    if (!outcome.ok) {
        // A message already in markup (the legacy or damaged workbook) stands as it is.
        if (outcome.error.startsWith(QStringLiteral("255=")))
            return outcome.error;
        return QStringLiteral("255=Файл не сохранён: ") + outcome.error;
    }
    return QStringLiteral("0=Результаты сохранения:\n0=в файл: \"") + path + QStringLiteral("\"\n0=сохранено событий: ")
           + QString::number(outcome.count) + u'.';
}

}  // namespace datelark

int SaveAsExcel(const TEvents& events, const QString& FN, int rf)
{
    // Both answers write rows 1..N over whatever is there and keep the rest of the sheet.
    Q_UNUSED(rf);
    return exportToExcel(events, FN).count;
}
