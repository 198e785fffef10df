#pragma once

#include "read_budget.h"
#include "spreadsheet/error.h"
#include "text_pool.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace datelark::spreadsheet {

// The limits of a worksheet in Excel 2007 and later.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// The rows read when only the first ones are looked at (the preview and the columns in use look at
// ten); a sheet is read further only when a cell below them is asked for, and then whole.
inline constexpr int kFirstRows = 16;
// No cell holds a longer text; longer texts in a file are cut there.
inline constexpr int kMaxCellText = 32767;

struct CellValue {
    enum class Kind : unsigned char { Empty, Text, Number, Date, Boolean, Error };
    Kind kind = Kind::Empty;
    double number = 0;  // Number, Date (the serial day number), Boolean (0 or 1)
    QString text;       // Text, Error
};

// The cells of one worksheet as read from its file, with the cells set since and the text they
// show. Only rows and cells that hold something are kept, each cell in twelve bytes and its text
// as UTF-8 in a shared pool, so memory follows what the file holds, not the numbers it names (a
// single cell in row 1,048,576 costs one cell). Reading a column from top to bottom costs one
// step per cell.
class SheetData final {
public:
    // sharedStrings: the workbook's string table that cells read from it refer to (may be null).
    explicit SheetData(bool date1904 = false, std::shared_ptr<const TextTable> sharedStrings = {},
                       std::shared_ptr<ReadBudget> budget = {});

    // For the readers, rows and columns from 1; a later value for the same cell replaces the
    // earlier. False when the workbook's budget for cells is spent (the reader gives up then).
    bool put(int row, int column, CellValue value);
    bool putNumber(int row, int column, double number, bool date);
    bool putText(int row, int column, QByteArrayView utf8);
    bool putSharedText(int row, int column, std::uint32_t index);

    // The stored value of a cell (an empty one when it holds nothing).
    CellValue value(int row, int column) const;
    QString text(int row, int column) const;

    // A cell set by the user: remembered as changed for the writers.
    void setText(int row, int column, const QString& text);

    int lastRow() const;
    int lastColumn() const;

    // Every cell that holds something, row by row in ascending order, columns ascending.
    void forEachCell(const std::function<void(int row, int column, const CellValue& value)>& visit) const;

    // The cells set since the last save, as (row, column), sorted, each once.
    const std::vector<std::pair<int, int>>& changed() const;
    void clearChanged() { changed_.clear(); }

private:
    struct StoredCell {
        std::uint16_t column = 0;
        CellValue::Kind kind = CellValue::Kind::Empty;
        bool shared = false;  // a Text cell whose text is item `low` of the shared table
        std::uint32_t low = 0;
        std::uint32_t high = 0;
    };
    static_assert(sizeof(StoredCell) == 12);
    struct StoredRow {
        int row = 0;
        std::uint32_t firstCell = 0;
    };
    using Row = std::vector<std::pair<int, CellValue>>;

    bool append(int row, int column, StoredCell cell);
    const StoredCell* findStored(int row, int column) const;
    std::pair<std::uint32_t, std::uint32_t> cellsOfRow(std::size_t rowIndex) const;
    const CellValue* findOverride(int row, int column) const;
    void putOverride(int row, int column, CellValue value);
    CellValue decode(const StoredCell& cell) const;

    bool date1904_;
    std::shared_ptr<const TextTable> sharedStrings_;
    std::shared_ptr<ReadBudget> budget_;
    // As read, in ascending (row, column) order; chunked so that growing never copies them.
    std::deque<StoredRow> rows_;
    std::deque<StoredCell> cells_;
    TextPool texts_;
    mutable std::size_t lastRowIndex_ = 0;  // where the last look-up found its row
    mutable std::size_t lastOverrideIndex_ = 0;
    // Cells set by the user and cells a reader delivered out of order; they win over rows_.
    std::vector<std::pair<int, Row>> overrides_;
    mutable std::vector<std::pair<int, int>> changed_;
    mutable bool changedSorted_ = true;
};

// What reading (part of) a worksheet gave: its cells, or why there are none.
struct SheetLoad {
    std::unique_ptr<SheetData> data;
    int through = 0;  // the rows read: 1..through (kMaxRows: all of the sheet)
    ErrorKind failure = ErrorKind::None;
    QString reason;
};

// A reading that failed: no cells, the kind and the reason.
SheetLoad sheetLoadFailure(ErrorKind kind, QString reason);
// The reasons of the readers: a sheet number out of range, a sheet whose part is damaged.
QString noSuchSheetReason(int index);
QString unreadableSheetReason(const QString& name);

} // namespace datelark::spreadsheet
