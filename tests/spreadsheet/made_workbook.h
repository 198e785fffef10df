#pragma once

#include <QString>

#include <xlsxwriter.h>

#include <vector>

namespace datelark::test {

// A workbook written by libxlsxwriter inside a test, the way other programs write them.
class MadeWorkbook final {
public:
    // constantMemory: strings go out as inline strings instead of the shared table.
    explicit MadeWorkbook(const QString& path, bool constantMemory = false);
    ~MadeWorkbook();
    MadeWorkbook(const MadeWorkbook&) = delete;
    MadeWorkbook& operator=(const MadeWorkbook&) = delete;

    lxw_worksheet* addSheet(const QString& name);
    // A format with the given number format code ("dd.mm.yyyy"), or a built-in number (14).
    lxw_format* numberFormat(const QString& code);
    lxw_format* builtInFormat(int index);
    lxw_format* bold();

    void text(lxw_worksheet* sheet, int row, int column, const QString& value, lxw_format* format = nullptr);
    void number(lxw_worksheet* sheet, int row, int column, double value, lxw_format* format = nullptr);

    // Closes the file; true when libxlsxwriter wrote it.
    bool close();

    lxw_workbook* handle() const { return workbook_; }

private:
    lxw_workbook* workbook_ = nullptr;
    std::vector<QByteArray> keep_;
};

} // namespace datelark::test
