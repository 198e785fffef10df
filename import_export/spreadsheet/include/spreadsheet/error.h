#pragma once

#include <QString>

namespace datelark::spreadsheet {

// What went wrong in the last operation of an Application. Operations report failure by their
// result (false, nullptr, an invalid Range, an empty optional) and leave the details here.
enum class ErrorKind {
    None,
    FileNotFound,    // open: no file of that name
    Unreadable,      // open: the file exists but cannot be read (permissions, a folder, I/O)
    NotAWorkbook,    // open: the content is neither an .xlsx package nor a BIFF (.xls) workbook,
                     // or it is damaged (a truncated package, broken XML)
    SheetUnreadable, // range/cell: the worksheet's part of the file is damaged
    TooLarge,        // open/range/cell: the file is larger than any workbook, or reading it would
                     // inflate or keep more than a workbook may (a crafted or damaged file)
    BadAddress,      // range: the text is no A1 reference; cells: a row or column out of limits;
                     // worksheets: an index out of 1..count
    TextTooLong,     // setValue: more than 32767 characters, which no cell holds
    ReadOnly,        // save: the workbook was opened read-only
    LegacyFormat,    // save/saveAs: the workbook was read from a legacy .xls file, which this
                     // component reads but never writes (callers tell the user the file cannot be
                     // added to and ask for another name)
    NoFileName,      // save: a new workbook that was never saved under a name
    WriteFailed,     // save/saveAs: the file could not be written (folder not writable, disk full,
                     // name is a folder, write-protected file, a damaged worksheet in the workbook
                     // being updated); the old file is left whole
};

struct Error {
    ErrorKind kind = ErrorKind::None;
    // A short Russian text for the user, such as "нет доступа к папке «/tmp/x»"; it is meant to
    // follow "Файл не сохранён: " or a similar lead-in. Empty when kind is None.
    QString reason;

    bool ok() const { return kind == ErrorKind::None; }
};

} // namespace datelark::spreadsheet
