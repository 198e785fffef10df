#include "sheet_data.h"

#include "cell_text.h"

#include <algorithm>

namespace datelark::spreadsheet {

namespace {

auto columnPosition(const SheetData::Row& row, int column)
{
    return std::lower_bound(row.begin(), row.end(), column,
                            [](const auto& cell, int c) { return cell.first < c; });
}

} // namespace

void SheetData::put(int row, int column, CellValue value)
{
    if (row > int(rows_.size()))
        rows_.resize(size_t(row));
    Row& cells = rows_[size_t(row - 1)];
    // Readers deliver cells in column order; appending is the common case.
    if (cells.empty() || cells.back().first < column) {
        cells.emplace_back(column, std::move(value));
        return;
    }
    auto it = cells.begin() + (columnPosition(cells, column) - cells.cbegin());
    if (it != cells.end() && it->first == column)
        it->second = std::move(value);
    else
        cells.emplace(it, column, std::move(value));
}

const CellValue* SheetData::find(int row, int column) const
{
    if (row < 1 || row > int(rows_.size()))
        return nullptr;
    const Row& cells = rows_[size_t(row - 1)];
    const auto it = columnPosition(cells, column);
    if (it == cells.end() || it->first != column)
        return nullptr;
    return &it->second;
}

QString SheetData::text(int row, int column) const
{
    const CellValue* cell = find(row, column);
    if (!cell)
        return {};
    switch (cell->kind) {
    case CellValue::Kind::Empty:
        return {};
    case CellValue::Kind::Text:
    case CellValue::Kind::Error:
        return cell->text;
    case CellValue::Kind::Boolean:
        return cell->number != 0 ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    case CellValue::Kind::Date:
        if (auto date = dateText(cell->number, date1904_))
            return *date;
        return numberText(cell->number);
    case CellValue::Kind::Number:
        return numberText(cell->number);
    }
    return {};
}

void SheetData::setText(int row, int column, const QString& text)
{
    CellValue value;
    if (!text.isEmpty()) {
        value.kind = CellValue::Kind::Text;
        value.text = text;
    }
    put(row, column, std::move(value));
    if (!changed_.empty() && changed_.back() >= std::make_pair(row, column))
        changedSorted_ = false;
    changed_.emplace_back(row, column);
}

const std::vector<std::pair<int, int>>& SheetData::changed() const
{
    if (!changedSorted_) {
        std::sort(changed_.begin(), changed_.end());
        changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
        changedSorted_ = true;
    }
    return changed_;
}

int SheetData::lastRow() const
{
    for (size_t i = rows_.size(); i > 0; --i) {
        for (const auto& [column, value] : rows_[i - 1]) {
            if (value.kind != CellValue::Kind::Empty)
                return int(i);
        }
    }
    return 0;
}

int SheetData::lastColumn() const
{
    int last = 0;
    for (const Row& cells : rows_) {
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            if (it->second.kind != CellValue::Kind::Empty) {
                last = std::max(last, it->first);
                break;
            }
        }
    }
    return last;
}

} // namespace datelark::spreadsheet
