#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace datelark::spreadsheet {

// The limits of a worksheet in Excel 2007 and later.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

struct CellValue {
    enum class Kind : unsigned char { Empty, Text, Number, Date, Boolean, Error };
    Kind kind = Kind::Empty;
    double number = 0;  // Number, Date (the serial day number), Boolean (0 or 1)
    QString text;       // Text, Error
};

// The cells of one worksheet, parsed once, with the cells set since and the text they show. Rows
// are kept by number, so that reading a column from top to bottom costs one step per cell.
class SheetData final {
public:
    explicit SheetData(bool date1904 = false) : date1904_(date1904) {}

    // For the readers: rows and columns from 1; a later value for the same cell replaces the earlier.
    void put(int row, int column, CellValue value);

    const CellValue* find(int row, int column) const;
    QString text(int row, int column) const;

    // A cell set by the user: remembered as changed for the writers.
    void setText(int row, int column, const QString& text);

    int lastRow() const;
    int lastColumn() const;

    // Cells of a row in ascending column order; rows()[i] is row i + 1 (empty when it has none).
    using Row = std::vector<std::pair<int, CellValue>>;
    const std::vector<Row>& rows() const { return rows_; }

    // The cells set since the last save, as (row, column), sorted, each once.
    const std::vector<std::pair<int, int>>& changed() const;
    void clearChanged() { changed_.clear(); }

private:
    bool date1904_;
    std::vector<Row> rows_;
    mutable std::vector<std::pair<int, int>> changed_;
    mutable bool changedSorted_ = true;
};

} // namespace datelark::spreadsheet
