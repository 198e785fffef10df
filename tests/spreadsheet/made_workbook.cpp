/*
 * Builds .xlsx files with libxlsxwriter so tests can read and update files written the way other
 * programs write them. A test constructs it with a path, adds sheets and formats, writes cells
 * with 1-based row and column numbers, then calls close(). The returned sheet and format pointers
 * stay owned by the libxlsxwriter workbook and are only usable until close(). The destructor calls
 * close() too, so a test that never closes still gets its file written.
 */
#include "made_workbook.h"

#include <QFile>

namespace datelark::test {

MadeWorkbook::MadeWorkbook(const QString& path, bool constantMemory)
{
    lxw_workbook_options options {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    workbook_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
}

MadeWorkbook::~MadeWorkbook()
{
    close();
}

lxw_worksheet* MadeWorkbook::addSheet(const QString& name)
{
    return workbook_add_worksheet(workbook_, name.toUtf8().constData());
}

lxw_format* MadeWorkbook::numberFormat(const QString& code)
{
    lxw_format* format = workbook_add_format(workbook_);
    // The UTF-8 bytes of the code are kept in keep_ for the object's lifetime, so the pointer
    // handed to libxlsxwriter stays valid until the file is written.
    keep_.push_back(code.toUtf8());
    format_set_num_format(format, keep_.back().constData());
    return format;
}

lxw_format* MadeWorkbook::builtInFormat(int index)
{
    lxw_format* format = workbook_add_format(workbook_);
    // Built-in formats are chosen by number rather than by code; the index is cut to 8 bits.
    format_set_num_format_index(format, uint8_t(index));
    return format;
}

lxw_format* MadeWorkbook::bold()
{
    lxw_format* format = workbook_add_format(workbook_);
    format_set_bold(format);
    return format;
}

void MadeWorkbook::text(lxw_worksheet* sheet, int row, int column, const QString& value, lxw_format* format)
{
    // Converts the tests' 1-based coordinates to libxlsxwriter's 0-based ones: row 1, column 1
    // becomes (0, 0), which is cell A1.
    worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value.toUtf8().constData(), format);
}

void MadeWorkbook::number(lxw_worksheet* sheet, int row, int column, double value, lxw_format* format)
{
    worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, format);
}

bool MadeWorkbook::close()
{
    // After a first close the handle is null, so a second call, for example the one in the
    // destructor, does nothing and returns false.
    if (!workbook_)
        return false;
    const lxw_error error = workbook_close(workbook_);
    // The handle is cleared even when writing failed, so nothing calls libxlsxwriter on it again.
    workbook_ = nullptr;
    return error == LXW_NO_ERROR;
}

} // namespace datelark::test
