/*
 * Keeps a worksheet's cells in two layers: an append-only list of rows and twelve-byte cells in
 * (row, column) order as the readers deliver them, and a sorted list of override rows for cells
 * set later or delivered out of order. The put methods try append first and fall back to
 * putOverride, charging the shared ReadBudget either way; a false result tells the reader to stop.
 * Look-ups check the overrides before the stored cells, and forEachCell merges both in order, so
 * an override, even an empty one, hides the stored cell at its place. setText also records the
 * cell in changed_, which changed() sorts and deduplicates lazily for the writers.
 */
#include "sheet_data.h"

#include "cell_text.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace datelark::spreadsheet {

namespace {

// Lower bound of `column` in an override row kept sorted by column: the cell itself, or the place
// where it would be inserted.
auto columnPosition(const std::vector<std::pair<int, CellValue>>& row, int column)
{
    return std::lower_bound(row.begin(), row.end(), column, [](const auto& cell, int c) { return cell.first < c; });
}

} // namespace

SheetData::SheetData(bool date1904, std::shared_ptr<const TextTable> sharedStrings, std::shared_ptr<ReadBudget> budget)
    : date1904_(date1904), sharedStrings_(std::move(sharedStrings)), budget_(std::move(budget))
{
}

bool SheetData::append(int row, int column, StoredCell cell)
{
    // The column is narrowed to 16 bits here, so it must already fit; kMaxColumns (16384) does.
    cell.column = std::uint16_t(column);
    const bool newRow = rows_.empty() || rows_.back().row < row;
    // A cell is accepted only after the last stored one: in a later row, or in the same row at a
    // greater column. A row is pushed only together with its first cell, so cells_.back() belongs
    // to rows_.back(). Example: after (5, 3), (5, 4) and (6, 1), both (5, 9) and (6, 1) are
    // refused.
    if (!newRow && (rows_.back().row > row || (cells_.size() > rows_.back().firstCell && cells_.back().column >= column)))
        return false;  // not after the last cell: the caller keeps it elsewhere
    if (newRow)
        rows_.push_back({row, std::uint32_t(cells_.size())});
    cells_.push_back(cell);
    return true;
}

bool SheetData::put(int row, int column, CellValue value)
{
    switch (value.kind) {
    // An empty value still reaches the overrides below, so it clears whatever an earlier put
    // stored for the cell.
    case CellValue::Kind::Empty:
        break;
    case CellValue::Kind::Number:
    case CellValue::Kind::Date:
        return putNumber(row, column, value.number, value.kind == CellValue::Kind::Date);
    case CellValue::Kind::Text:
        return putText(row, column, value.text.toUtf8());
    // Boolean keeps 0 or 1 in `low`; Error keeps its text in the pool as offset and size, as
    // putText does.
    default: {
        StoredCell cell;
        cell.kind = value.kind;
        if (value.kind == CellValue::Kind::Boolean) {
            cell.low = value.number != 0;
        } else {
            const TextPool::Ref ref = texts_.add(value.text.toUtf8());
            cell.low = ref.at;
            cell.high = ref.size;
        }
        // The charge is the cell plus its text bytes (high is the size, zero for Boolean). When
        // append refuses, control falls out of the switch to the override path.
        if (append(row, column, cell))
            return !budget_ || budget_->chargeKept(sizeof(StoredCell) + cell.high);
    }
    }
    // Out-of-order and empty values are kept as whole CellValues; 64 bytes is the flat charge for
    // one.
    putOverride(row, column, std::move(value));
    return !budget_ || budget_->chargeKept(64);
}

bool SheetData::putNumber(int row, int column, double number, bool date)
{
    StoredCell cell;
    cell.kind = date ? CellValue::Kind::Date : CellValue::Kind::Number;
    // The double's 64 bits are split across low and high unchanged; decode joins them back, so the
    // value comes back bit for bit.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    cell.low = std::uint32_t(bits);
    cell.high = std::uint32_t(bits >> 32);
    if (!append(row, column, cell)) {
        putOverride(row, column, {cell.kind, number, {}});
        return !budget_ || budget_->chargeKept(64);
    }
    return !budget_ || budget_->chargeKept(sizeof(StoredCell));
}

bool SheetData::putText(int row, int column, QByteArrayView utf8)
{
    // The same order test as append, made before the text enters the pool, so a refused cell adds
    // nothing there. An existing row always has a cell, so cells_.back() is its last one.
    if (rows_.empty() || rows_.back().row < row || (rows_.back().row == row && cells_.back().column < column)) {
        StoredCell cell;
        cell.kind = CellValue::Kind::Text;
        const TextPool::Ref ref = texts_.add(utf8);
        cell.low = ref.at;
        cell.high = ref.size;
        append(row, column, cell);
        return !budget_ || budget_->chargeKept(qint64(sizeof(StoredCell)) + utf8.size());
    }
    putOverride(row, column, {CellValue::Kind::Text, 0, QString::fromUtf8(utf8)});
    // Charged as the QString the override holds: at most two bytes per UTF-8 byte, plus the flat
    // 64.
    return !budget_ || budget_->chargeKept(64 + utf8.size() * 2);
}

bool SheetData::putSharedText(int row, int column, std::uint32_t index)
{
    StoredCell cell;
    cell.kind = CellValue::Kind::Text;
    cell.shared = true;
    cell.low = index;
    if (!append(row, column, cell)) {
        // Out of order, the shared string is resolved now and kept as plain text in the override.
        putOverride(row, column, decode(cell));
        return !budget_ || budget_->chargeKept(64);
    }
    return !budget_ || budget_->chargeKept(sizeof(StoredCell));
}

std::pair<std::uint32_t, std::uint32_t> SheetData::cellsOfRow(std::size_t rowIndex) const
{
    // A row's cells run from its firstCell up to the next row's firstCell, or to the end of cells_
    // for the last row: a half-open range.
    const std::uint32_t end = rowIndex + 1 < rows_.size() ? rows_[rowIndex + 1].firstCell : std::uint32_t(cells_.size());
    return {rows_[rowIndex].firstCell, end};
}

const SheetData::StoredCell* SheetData::findStored(int row, int column) const
{
    if (rows_.empty())
        return nullptr;
    // Columns are read from top to bottom: the row after the last one found is tried first.
    std::size_t index = lastRowIndex_;
    // The cached row is used as it is, else its successor, else a binary search; walking rows 1..N
    // of one column thus finds the successor each time without searching.
    if (index >= rows_.size() || rows_[index].row != row) {
        if (index + 1 < rows_.size() && rows_[index + 1].row == row) {
            ++index;
        } else {
            const auto found = std::lower_bound(rows_.begin(), rows_.end(), row,
                                                [](const StoredRow& r, int n) { return r.row < n; });
            if (found == rows_.end() || found->row != row)
                return nullptr;
            index = std::size_t(found - rows_.begin());
        }
        lastRowIndex_ = index;
    }
    const auto [begin, end] = cellsOfRow(index);
    // A row's cells ascend by column, so the scan stops at the first greater one.
    for (std::uint32_t i = begin; i < end; ++i) {
        if (cells_[i].column == column)
            return &cells_[i];
        if (cells_[i].column > column)
            break;
    }
    return nullptr;
}

const CellValue* SheetData::findOverride(int row, int column) const
{
    if (overrides_.empty())
        return nullptr;
    // Writers walk the cells set in order: the row of the last look-up and the one after it are
    // tried first.
    auto found = overrides_.begin() + std::ptrdiff_t(std::min(lastOverrideIndex_, overrides_.size() - 1));
    if (found->first != row && found + 1 != overrides_.end() && (found + 1)->first == row)
        ++found;
    if (found->first != row) {
        found = std::lower_bound(overrides_.begin(), overrides_.end(), row, [](const auto& r, int n) { return r.first < n; });
        if (found == overrides_.end() || found->first != row)
            return nullptr;
    }
    // Remembered for the next look-up, which is most often in the same row or the next.
    lastOverrideIndex_ = std::size_t(found - overrides_.begin());
    const auto cell = columnPosition(found->second, column);
    if (cell == found->second.end() || cell->first != column)
        return nullptr;
    return &cell->second;
}

void SheetData::putOverride(int row, int column, CellValue value)
{
    // Set in order as a rule (an export writes rows 1..N): appending is the common case.
    auto found = overrides_.end();
    // A row past the last is appended; any other row is found by binary search and, when absent,
    // inserted at its sorted place, which shifts the rows after it.
    if (overrides_.empty() || overrides_.back().first < row) {
        overrides_.emplace_back(row, Row {});
        found = overrides_.end() - 1;
    } else {
        found = std::lower_bound(overrides_.begin(), overrides_.end(), row,
                                 [](const auto& r, int n) { return r.first < n; });
        if (found == overrides_.end() || found->first != row)
            found = overrides_.emplace(found, row, Row {});
    }
    Row& cells = found->second;
    // Within the row the same: append past the last column, else replace the cell at that column
    // or insert at its sorted place; a later value for the same cell thus replaces the earlier.
    if (cells.empty() || cells.back().first < column) {
        cells.emplace_back(column, std::move(value));
        return;
    }
    // columnPosition takes the row as const and gives a const iterator; the offset turns it into a
    // mutable one.
    const auto at = cells.begin() + (columnPosition(cells, column) - cells.cbegin());
    if (at != cells.end() && at->first == column)
        at->second = std::move(value);
    else
        cells.emplace(at, column, std::move(value));
}

CellValue SheetData::decode(const StoredCell& cell) const
{
    CellValue value;
    value.kind = cell.kind;
    switch (cell.kind) {
    case CellValue::Kind::Number:
    case CellValue::Kind::Date: {
        const std::uint64_t bits = std::uint64_t(cell.high) << 32 | cell.low;
        std::memcpy(&value.number, &bits, sizeof bits);
        break;
    }
    case CellValue::Kind::Boolean:
        value.number = cell.low;
        break;
    case CellValue::Kind::Text:
    case CellValue::Kind::Error:
        // A shared text with no table decodes as an empty text.
        value.text = cell.shared ? (sharedStrings_ ? sharedStrings_->text(cell.low) : QString())
                                 : texts_.text({cell.low, cell.high});
        break;
    case CellValue::Kind::Empty:
        break;
    }
    return value;
}

CellValue SheetData::value(int row, int column) const
{
    // Overrides win, an empty one included: it gives Empty even where a stored cell sits.
    if (const CellValue* set = findOverride(row, column))
        return *set;
    if (const StoredCell* cell = findStored(row, column))
        return decode(*cell);
    return {};
}

QString SheetData::text(int row, int column) const
{
    const CellValue cell = value(row, column);
    switch (cell.kind) {
    case CellValue::Kind::Empty:
        return {};
    case CellValue::Kind::Text:
    case CellValue::Kind::Error:
        return cell.text;
    case CellValue::Kind::Boolean:
        // Nonzero shows as the first word, zero as the second.
        return cell.number != 0 ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    case CellValue::Kind::Date:
        // date1904_ picks the day-number base; a serial that dateText cannot turn into a date
        // shows as its number.
        if (auto date = dateText(cell.number, date1904_))
            return *date;
        return numberText(cell.number);
    case CellValue::Kind::Number:
        return numberText(cell.number);
    }
    return {};
}

void SheetData::setText(int row, int column, const QString& text)
{
    CellValue value;
    // An empty text makes an Empty override, which clears the cell instead of storing an empty
    // string.
    if (!text.isEmpty()) {
        value.kind = CellValue::Kind::Text;
        value.text = text;
    }
    putOverride(row, column, std::move(value));
    // The list stays known-sorted only while each pair is strictly after the last; a repeat or an
    // earlier cell marks it for sorting in changed().
    if (!changed_.empty() && changed_.back() >= std::make_pair(row, column))
        changedSorted_ = false;
    changed_.emplace_back(row, column);
}

const std::vector<std::pair<int, int>>& SheetData::changed() const
{
    if (!changedSorted_) {
        // Sorted and deduplicated on first demand; changed_ and the flag are mutable so a const
        // caller can do this.
        std::sort(changed_.begin(), changed_.end());
        changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
        changedSorted_ = true;
    }
    return changed_;
}

void SheetData::forEachCell(const std::function<void(int, int, const CellValue&)>& visit) const
{
    // Both lists are in (row, column) order: one walk merges them, the cells set winning.
    std::size_t stored = 0;
    auto set = overrides_.begin();
    while (stored < rows_.size() || set != overrides_.end()) {
        // The next row is the lower of the two heads; on a tie both are taken together.
        const bool fromStored = stored < rows_.size() && (set == overrides_.end() || rows_[stored].row <= set->first);
        const int row = fromStored ? rows_[stored].row : set->first;
        std::uint32_t cell = 0, end = 0;
        if (fromStored) {
            std::tie(cell, end) = cellsOfRow(stored);
            ++stored;
        }
        const Row* setRow = nullptr;
        if (set != overrides_.end() && set->first == row)
            setRow = &(set++)->second;
        auto next = setRow ? setRow->begin() : Row::const_iterator();
        while (cell < end || (setRow && next != setRow->end())) {
            // Within a row the override wins a tie of columns: the stored cell at that column is
            // skipped, and an Empty override emits nothing. Example: stored columns 1 and 3,
            // overrides at 3 (Empty) and 5, give visits at columns 1 and 5 only.
            const bool takeSet = setRow && next != setRow->end() && (cell >= end || next->first <= cells_[cell].column);
            if (takeSet) {
                if (cell < end && cells_[cell].column == next->first)
                    ++cell;
                if (next->second.kind != CellValue::Kind::Empty)
                    visit(row, next->first, next->second);
                ++next;
            } else {
                visit(row, cells_[cell].column, decode(cells_[cell]));
                ++cell;
            }
        }
    }
}

int SheetData::lastRow() const
{
    // Rows read from a file hold values; only cells set since can have emptied one.
    if (overrides_.empty())
        return rows_.empty() ? 0 : rows_.back().row;
    // Overrides can add rows or empty the last one, so the last row visited is taken; rows come in
    // ascending order.
    int last = 0;
    forEachCell([&last](int row, int, const CellValue&) { last = row; });
    return last;
}

int SheetData::lastColumn() const
{
    // Columns do not ascend across rows, so every cell is visited for the maximum.
    int last = 0;
    forEachCell([&last](int, int column, const CellValue&) { last = std::max(last, column); });
    return last;
}

SheetLoad sheetLoadFailure(ErrorKind kind, QString reason)
{
    SheetLoad load;
    load.failure = kind;
    load.reason = std::move(reason);
    return load;
}

QString noSuchSheetReason(int index)
{
    // The index counts from 0 and is shown from 1.
    return QStringLiteral("нет листа с номером %1").arg(index + 1);
}

QString unreadableSheetReason(const QString& name)
{
    return QStringLiteral("файл повреждён (лист «%1» не читается)").arg(name);
}

} // namespace datelark::spreadsheet
