#pragma once

#include <QString>

#include <optional>

namespace datelark::spreadsheet {

class Worksheet;

// One cell of a worksheet (Excel's Range.Cells(row, column)), a small value that refers to its
// worksheet; it stays usable while the workbook is open. Rows and columns count from 1.
class Cell final {
public:
    Cell() = default;
    Cell(Worksheet* sheet, int row, int column);

    int row() const { return row_; }
    int column() const { return column_; }

    // The cell's text as Excel shows a cell's value on a Russian system:
    // - a number in a date format (built-in date formats and custom formats with day, month or
    //   year): "DD.MM.YYYY"; with a time of day "DD.MM.YYYY H:MM:SS"; a time-only format on a value
    //   below one day: "H:MM:SS";
    // - any other number: its shortest form with a decimal comma ("75,5"), whole numbers without an
    //   exponent ("79031112233");
    // - a boolean: "ИСТИНА" or "ЛОЖЬ"; an error value: its code as stored ("#N/A");
    // - text as it is; an empty cell: "".
    // nullopt when the value cannot be read: the worksheet is damaged, the cell lies outside the
    // sheet limits, or the cell is a default-constructed one; Application::lastError() says which.
    std::optional<QString> value() const;

    // Sets the cell to the text (Excel's Cells(row, column).Value := text): kept as a text cell, no
    // conversion into numbers or dates; "" empties the cell. The file changes only on save/saveAs.
    // Writing does not parse the worksheet (an export into a large sheet stays cheap); a worksheet
    // whose part of the file is damaged makes the save fail instead. false when the cell lies
    // outside the sheet limits (ErrorKind::BadAddress) or the text is longer than the 32767
    // characters a cell holds (ErrorKind::TextTooLong).
    bool setValue(const QString& text);

private:
    Worksheet* sheet_ = nullptr;
    int row_ = 0;
    int column_ = 0;
};

} // namespace datelark::spreadsheet
