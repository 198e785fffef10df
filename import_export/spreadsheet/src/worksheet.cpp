/*
 * Gives callers access to a worksheet's cells: Worksheet reads its sheet lazily through a loader,
 * Range turns an address into a corner and a size, and Cell reads or writes one text. Reads go
 * through data(), which loads as far as the row asked for; writes go through dataForWriting(),
 * which needs no load. Changes made before a load are carried onto the loaded data, and failures
 * are reported through the application's error state.
 */
#include "spreadsheet/worksheet.h"

#include "cell_text.h"
#include "sheet_data.h"
#include "spreadsheet/application.h"
#include "spreadsheet/workbook.h"

#include <QStringList>

#include <cstdlib>

namespace datelark::spreadsheet {

namespace {

Application& applicationOf(const Worksheet& sheet)
{
    return sheet.workbook().application();
}

bool withinLimits(int row, int column)
{
    return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

} // namespace

Worksheet::Worksheet(Workbook& workbook, int index, QString name, Loader loader)
    : workbook_(workbook), index_(index), name_(std::move(name)), loader_(std::move(loader))
{
}

// A sheet built with its data is complete from the start: loadedThrough_ at kMaxRows keeps data()
// from ever calling a loader.
Worksheet::Worksheet(Workbook& workbook, int index, QString name, std::unique_ptr<SheetData> data)
    : workbook_(workbook), index_(index), name_(std::move(name)), data_(std::move(data)), loadedThrough_(kMaxRows)
{
}

Worksheet::~Worksheet() = default;

SheetData* Worksheet::data(int throughRow)
{
    // After one failure, failed_ stops further attempts; every later call past loadedThrough_
    // reports the stored kind and reason again.
    if (loadedThrough_ < throughRow && !failed_ && loader_) {
        int readThrough = 0;
        // The first rows alone, or all of them: never piece by piece.
        const int asked = throughRow <= kFirstRows ? kFirstRows : kMaxRows;
        std::unique_ptr<SheetData> read = loader_(asked, &readThrough, &failureKind_, &failureReason_);
        if (read) {
            // Cells set before the sheet was read keep their new texts.
            if (data_) {
                // This also covers a second, fuller load: changes kept in the partial data are
                // reapplied to the new read.
                for (const auto& [row, column] : data_->changed())
                    read->setText(row, column, data_->text(row, column));
            }
            data_ = std::move(read);
            loadedThrough_ = readThrough;
        } else {
            failed_ = true;
        }
    }
    // Also reached when the loader read fewer rows than asked; the sheet then counts as unreadable
    // that far.
    if (loadedThrough_ < throughRow) {
        applicationOf(*this).setError(failureKind_, failureReason_);
        return nullptr;
    }
    return data_.get();
}

SheetData* Worksheet::dataForWriting()
{
    // Writes need no load: an empty SheetData collects the new texts, which data() later copies
    // onto the sheet it reads.
    if (!data_)
        data_ = std::make_unique<SheetData>();
    return data_.get();
}

Range Worksheet::range(const QString& address)
{
    // Takes "B3" or "A1:C5"; with one corner, front and back are the same cell, and spaces around
    // the address and each corner are ignored.
    const QStringList corners = address.trimmed().split(u':');
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    const bool readable = (corners.size() == 1 || corners.size() == 2)
        && parseCellReference(corners.front().trimmed(), &row1, &column1)
        && parseCellReference(corners.back().trimmed(), &row2, &column2);
    if (!readable) {
        applicationOf(*this).setError(ErrorKind::BadAddress,
                                      QStringLiteral("«%1» не является адресом диапазона").arg(address));
        return {};
    }
    // Only the first rows are read here; cells further down read the rest when they are asked for.
    if (!data(std::min(row1, row2)))
        return {};
    applicationOf(*this).clearError();
    // Corners are put in order: "C5:A2" becomes row 2, column 1, with 4 rows and 3 columns.
    return Range(this, std::min(row1, row2), std::min(column1, column2), std::abs(row2 - row1) + 1,
                 std::abs(column2 - column1) + 1);
}

Cell Worksheet::cells(int row, int column)
{
    return Cell(this, row, column);
}

std::optional<int> Worksheet::lastRow()
{
    if (const SheetData* cells = data())
        return cells->lastRow();
    return std::nullopt;
}

std::optional<int> Worksheet::lastColumn()
{
    if (const SheetData* cells = data())
        return cells->lastColumn();
    return std::nullopt;
}

Range::Range(Worksheet* sheet, int row, int column, int rowCount, int columnCount)
    : sheet_(sheet), row_(row), column_(column), rowCount_(rowCount), columnCount_(columnCount)
{
}

QString Range::address() const
{
    if (!sheet_)
        return {};
    const QString first = columnName(column_) + QString::number(row_);
    if (rowCount_ == 1 && columnCount_ == 1)
        return first;
    return first + u':' + columnName(column_ + columnCount_ - 1) + QString::number(row_ + rowCount_ - 1);
}

Cell Range::cells(int row, int column) const
{
    if (!sheet_)
        return {};
    // Indexes are relative to the corner and 1-based: cells(1, 1) is the range's first cell.
    return Cell(sheet_, row_ + row - 1, column_ + column - 1);
}

Cell::Cell(Worksheet* sheet, int row, int column) : sheet_(sheet), row_(row), column_(column) {}

std::optional<QString> Cell::value() const
{
    if (!sheet_)
        return std::nullopt;
    if (!withinLimits(row_, column_)) {
        applicationOf(*sheet_).setError(ErrorKind::BadAddress, QStringLiteral("ячейка вне листа"));
        return std::nullopt;
    }
    // Loads only through this cell's row, so a cell near the top can be read without reading the
    // whole sheet.
    const SheetData* data = sheet_->data(row_);
    if (!data)
        return std::nullopt;
    return data->text(row_, column_);
}

bool Cell::setValue(const QString& text)
{
    if (!sheet_)
        return false;
    Application& application = applicationOf(*sheet_);
    if (!withinLimits(row_, column_)) {
        application.setError(ErrorKind::BadAddress, QStringLiteral("ячейка вне листа"));
        return false;
    }
    // Over-long texts are refused here, not cut.
    if (text.size() > kMaxCellText) {
        application.setError(ErrorKind::TextTooLong,
                             QStringLiteral("текст длиннее %1 знаков не помещается в ячейку").arg(kMaxCellText));
        return false;
    }
    // The sheet may not be loaded yet; the text waits in dataForWriting's SheetData until data()
    // merges it.
    sheet_->dataForWriting()->setText(row_, column_, text);
    return true;
}

} // namespace datelark::spreadsheet
