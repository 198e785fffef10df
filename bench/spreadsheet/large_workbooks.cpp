/*
 * Builds a large test workbook with libxlsxwriter, then drives the spreadsheet component's
 * Application, Workbook, Worksheet and Range objects to read and write workbooks the way the
 * import and export do. Each reader or writer starts its own Application, switches display alerts
 * off, opens or adds a workbook, works on worksheet 1 and quits the Application once the work is
 * done.
 */
#include "large_workbooks.h"

#include "spreadsheet/spreadsheet.h"

#include <QDate>
#include <QFile>

#include <xlsxwriter.h>

namespace datelark::bench {

using namespace datelark::spreadsheet;

bool writeLargeWorkbook(const QString& path, int rows)
{
    // The path is handed over in the file-name encoding from QFile::encodeName; a null workbook
    // means it could not be created.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Контакты");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd.mm.yyyy");
    const QDate first(1950, 1, 1);
    for (int row = 0; row < rows; ++row) {
        // Dates go in as serial day numbers counted from 30.12.1899: row 0 gives 1950-01-01 =
        // 18264. Because of row % 20000 the dates repeat every 20,000 rows.
        worksheet_write_number(sheet, lxw_row_t(row), 0, double(QDate(1899, 12, 30).daysTo(first.addDays(row % 20000))), date);
        const QByteArray text = QStringLiteral("День рождения, контакт номер %1").arg(row).toUtf8();
        worksheet_write_string(sheet, lxw_row_t(row), 1, text.constData(), nullptr);
        const QByteArray mail = QStringLiteral("contact%1@example.ru").arg(row).toUtf8();
        worksheet_write_string(sheet, lxw_row_t(row), 2, mail.constData(), nullptr);
        // The phone column is numeric: 79030000000 + row, which a double holds exactly for any int
        // row.
        worksheet_write_number(sheet, lxw_row_t(row), 3, 79030000000.0 + row, nullptr);
    }
    // workbook_close writes and frees the workbook; only LXW_NO_ERROR counts as success.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

long long readLikeTheImport(const QString& path)
{
    Application excel;
    excel.setDisplayAlerts(false);
    Workbook* book = excel.workbooks().open(path, 0, true);
    if (!book)
        return -1;
    Worksheet* sheet = book->worksheets().item(1);
    long long cells = 0;
    for (const char* letter : {"A", "B", "C", "D"}) {
        // With letter "A" this gives "A1:A50000"; %1 appears twice, so both ends get the same
        // column.
        Range range = sheet->range(QStringLiteral("%1%2:%1%3").arg(QLatin1String(letter)).arg(1).arg(50000));
        int empty = 0;
        // A column ends at the range end or after 20 consecutive empty cells. Any non-empty cell
        // resets the counter, so shorter gaps are read through.
        for (int row = 1; row <= range.rowCount() && empty < 20; ++row) {
            // A cell without a value reads as an empty string, and whitespace-only text counts as
            // empty too.
            const QString text = range.cells(row, 1).value().value_or(QString()).trimmed();
            empty = text.isEmpty() ? empty + 1 : 0;
            cells += text.isEmpty() ? 0 : 1;
        }
    }
    excel.quit();
    // For a generated workbook of N ≤ 50000 filled rows this is 4 × N.
    return cells;
}

bool writeLikeTheExport(const QString& path, int rows, bool existing)
{
    Application excel;
    excel.setDisplayAlerts(false);
    Workbook* book = existing ? excel.workbooks().open(path) : excel.workbooks().add();
    if (!book)
        return false;
    Worksheet* sheet = book->worksheets().item(1);
    for (int row = 1; row <= rows; ++row) {
        // Dates are written as text: the day is 01–28 and the month 01–12, so row 1 gives
        // "02.02.1990".
        sheet->cells(row, 1).setValue(QStringLiteral("%1.%2.1990").arg(row % 28 + 1, 2, 10, QLatin1Char('0')).arg(row % 12 + 1, 2, 10, QLatin1Char('0')));
        sheet->cells(row, 2).setValue(QStringLiteral("Событие номер %1 из списка").arg(row));
        sheet->cells(row, 3).setValue(QStringLiteral("person%1@example.ru").arg(row));
        sheet->cells(row, 4).setValue(QString::number(79160000000LL + row));
    }
    // An opened workbook is saved in place; a new one is saved under path.
    const bool saved = existing ? book->save() : book->saveAs(path);
    excel.quit();
    return saved;
}

} // namespace datelark::bench
