#pragma once

#include <QString>

#include <map>
#include <optional>
#include <set>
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

// The cells of one worksheet, parsed once, with the cells set since and the text they show.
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

    // Rows in ascending order; cells of a row in ascending column order.
    using Row = std::vector<std::pair<int, CellValue>>;
    const std::map<int, Row>& rows() const { return rows_; }

    const std::set<std::pair<int, int>>& changed() const { return changed_; }
    void clearChanged() { changed_.clear(); }

private:
    bool date1904_;
    std::map<int, Row> rows_;
    std::set<std::pair<int, int>> changed_;  // (row, column)
};

} // namespace datelark::spreadsheet
