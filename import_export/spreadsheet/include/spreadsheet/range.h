#pragma once

#include "spreadsheet/cell.h"

#include <QString>

namespace datelark::spreadsheet {

class Worksheet;

// A rectangular range of a worksheet (Excel's WorkSheets(i).Range("A1:A10")). Reading a range
// never goes back to the file: the worksheet is parsed once, on its first use, and every range and
// cell of it is served from that parse.
class Range final {
public:
    Range() = default;
    Range(Worksheet* sheet, int row, int column, int rowCount, int columnCount);

    // false for a default Range and for one whose address could not be read or whose worksheet is
    // damaged (Application::lastError() tells which).
    bool isValid() const { return sheet_ != nullptr; }

    // The top-left cell and the size.
    int row() const { return row_; }
    int column() const { return column_; }
    int rowCount() const { return rowCount_; }
    int columnCount() const { return columnCount_; }
    // "A1:A10" ("B3" for a single cell).
    QString address() const;

    // Excel's Range.Cells(row, column): counted from the range's top-left cell, starting at 1. As in
    // Excel, a cell beyond the range's size is still a cell of the worksheet.
    Cell cells(int row, int column) const;

private:
    Worksheet* sheet_ = nullptr;
    int row_ = 0;
    int column_ = 0;
    int rowCount_ = 0;
    int columnCount_ = 0;
};

} // namespace datelark::spreadsheet
