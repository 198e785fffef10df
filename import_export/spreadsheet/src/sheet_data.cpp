#include "sheet_data.h"

#include "cell_text.h"

#include <algorithm>

namespace datelark::spreadsheet {

namespace {

auto columnPosition(SheetData::Row& row, int column)
{
    return std::lower_bound(row.begin(), row.end(), column,
                            [](const auto& cell, int c) { return cell.first < c; });
}

} // namespace

void SheetData::put(int row, int column, CellValue value)
{
    Row& cells = rows_[row];
    // Readers deliver cells in column order; appending is the common case.
    if (cells.empty() || cells.back().first < column) {
        cells.emplace_back(column, std::move(value));
        return;
    }
    auto it = columnPosition(cells, column);
    if (it != cells.end() && it->first == column)
        it->second = std::move(value);
    else
        cells.emplace(it, column, std::move(value));
}

const CellValue* SheetData::find(int row, int column) const
{
    const auto r = rows_.find(row);
    if (r == rows_.end())
        return nullptr;
    const Row& cells = r->second;
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const auto& cell, int c) { return cell.first < c; });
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
    changed_.emplace(row, column);
}

int SheetData::lastRow() const
{
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        for (const auto& [column, value] : it->second) {
            if (value.kind != CellValue::Kind::Empty)
                return it->first;
        }
    }
    return 0;
}

int SheetData::lastColumn() const
{
    int last = 0;
    for (const auto& [row, cells] : rows_) {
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
