#pragma once

#include "spreadsheet/cell.h"
#include "spreadsheet/error.h"
#include "spreadsheet/range.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace datelark::spreadsheet {

class Workbook;
class SheetData;

// One worksheet of a workbook (Excel's ActiveWorkBook.WorkSheets(i)). Owned by its workbook.
class Worksheet final {
public:
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    Workbook& workbook() const { return workbook_; }
    // The worksheet's name as its tab shows it ("Лист1").
    QString name() const { return name_; }
    // 1-based position among the workbook's worksheets.
    int index() const { return index_; }

    // Excel's Range("A1:A10"); "$A$1:$B$2", "b3" and "A1:A1" are read too. An invalid Range when the
    // text is no reference (ErrorKind::BadAddress) or the worksheet is damaged
    // (ErrorKind::SheetUnreadable).
    Range range(const QString& address);

    // Excel's Cells(row, column) of the worksheet; rows 1..1048576, columns 1..16384.
    Cell cells(int row, int column);

    // The size of the area that holds cells: the last row and the last column with a value (0 for
    // an empty sheet); nullopt when the worksheet is damaged.
    std::optional<int> lastRow();
    std::optional<int> lastColumn();

    // For Cell and Range, and for the workbook's writers: the cells through row `throughRow` at
    // least (a sheet is read only as far as it is looked at: the first rows, then all of it).
    // nullptr when the sheet's part of the file is damaged or too large (lastError of the
    // application is set then).
    SheetData* data(int throughRow = 1048576);
    // Where cells set by the user go: the parsed cells, or, for a worksheet not read yet, the cells
    // set so far (a sheet that is only written to is never parsed whole).
    SheetData* dataForWriting();
    // The parsed cells or the cells set so far, without parsing; nullptr when the worksheet was
    // neither read nor written.
    SheetData* loadedData() const { return data_.get(); }

    // Made by the workbook readers; `loader` reads the sheet's rows through `throughRow` (more if
    // it likes), and says how far it read (1048576: all of them) or why it failed.
    using Loader = std::function<std::unique_ptr<SheetData>(int throughRow, int* readThrough, ErrorKind* failure,
                                                            QString* reason)>;
    Worksheet(Workbook& workbook, int index, QString name, Loader loader);
    Worksheet(Workbook& workbook, int index, QString name, std::unique_ptr<SheetData> data);

private:
    Workbook& workbook_;
    int index_;
    QString name_;
    Loader loader_;
    std::unique_ptr<SheetData> data_;
    int loadedThrough_ = 0;  // data_ holds the sheet's rows through this one (kMaxRows: all)
    bool failed_ = false;
    ErrorKind failureKind_ = ErrorKind::None;
    QString failureReason_;
};

} // namespace datelark::spreadsheet
