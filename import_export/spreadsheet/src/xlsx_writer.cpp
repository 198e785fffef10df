/*
 * Writes a brand-new workbook through libxlsxwriter, one worksheet per supplied pair, and turns
 * the library's error codes into short reasons a user can read. writeNewWorkbook creates the
 * workbook in constant-memory mode and adds one shared date format. It then walks each SheetData
 * with forEachCell and keeps only the first error it meets. workbook_close runs even after a
 * failure, and its own result counts only when nothing failed before it.
 */
#include "xlsx_writer.h"

#include "cell_text.h"

#include <QFile>

#include <xlsxwriter.h>

namespace datelark::spreadsheet {

namespace {

// libxlsxwriter's texts are English: only what a user can act on is said.
QString writerReason(lxw_error error)
{
    // Codes not listed get the generic text, including the sheet-name code that writeNewWorkbook
    // sets when a sheet cannot be added.
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("ошибка записи книги: не хватает памяти");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("ошибка записи книги: файл не записан (нет места на диске или доступа)");
    default:
        return QStringLiteral("ошибка записи книги");
    }
}

} // namespace

bool writeNewWorkbook(const QString& path, const std::vector<std::pair<QString, const SheetData*>>& sheets,
                      QString* reason)
{
    // Rows go out in order and are not kept: memory stays flat for large sheets.
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook) {
        *reason = QStringLiteral("не удалось создать книгу");
        return false;
    }
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "dd.mm.yyyy");

    lxw_error failure = LXW_NO_ERROR;
    for (const auto& [name, data] : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.toUtf8().constData());
        if (!sheet) {
            // workbook_add_worksheet returns no error code, so a null sheet is recorded under this
            // code and the remaining sheets are skipped.
            failure = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        data->forEachCell([&](int row, int column, const CellValue& value) {
            // SheetData rows and columns are 1-based and libxlsxwriter's are 0-based, so cell (1,
            // 1) is written to (0, 0), which is A1.
            const auto r = lxw_row_t(row - 1);
            const auto c = lxw_col_t(column - 1);
            lxw_error error = LXW_NO_ERROR;
            switch (value.kind) {
            case CellValue::Kind::Empty:
                break;
            case CellValue::Kind::Text:
            // Error values are written as ordinary text, not as error cells.
            case CellValue::Kind::Error:
                // libxlsxwriter escapes control characters but not a literal "_x0041_".
                error = worksheet_write_string(sheet, r, c, encodeOoxmlEscapes(value.text, false).toUtf8().constData(),
                                               nullptr);
                break;
            case CellValue::Kind::Number:
                error = worksheet_write_number(sheet, r, c, value.number, nullptr);
                break;
            case CellValue::Kind::Date:
                error = worksheet_write_number(sheet, r, c, value.number, dateFormat);
                break;
            case CellValue::Kind::Boolean:
                // Any nonzero number counts as true.
                error = worksheet_write_boolean(sheet, r, c, value.number != 0, nullptr);
                break;
            }
            // Only the first failing write is kept, and the cells after it are still written.
            if (error != LXW_NO_ERROR && failure == LXW_NO_ERROR)
                failure = error;
        });
    }
    // Closing writes the file out, and it also frees the workbook, which is why it runs after a
    // failure too.
    const lxw_error closed = workbook_close(workbook);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        *reason = writerReason(failure);
        return false;
    }
    return true;
}

} // namespace datelark::spreadsheet
