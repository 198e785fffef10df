#pragma once

#include "read_budget.h"
#include "sheet_data.h"
#include "spreadsheet/error.h"
#include "workbook_source.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace datelark::spreadsheet {

// A legacy BIFF workbook (Excel 97-2003, and Excel 5.0/95) read from its compound file. The
// reader is our own and checks every length, offset and count it is given against the bytes it
// has, so a damaged file ends in an error, never in a read outside them. Numbers, texts, booleans,
// errors and the cached results of formulas are read; dates by their cells' number formats.
class XlsFile final : public WorkbookSource {
public:
    // nullptr with the kind (NotAWorkbook, TooLarge) and a reason when the file cannot be read.
    static std::unique_ptr<XlsFile> open(const QByteArray& file, ErrorKind* kind, QString* reason);

    const std::vector<QString>& sheetNames() const { return names_; }
    SheetLoad loadSheet(int index, int throughRow);

private:
    XlsFile() = default;
    bool readGlobals(QString* reason);
    QString decodeBytes(QByteArrayView bytes) const;
    bool isDateFormat(int xf) const;

    QByteArray stream_;
    bool biff8_ = true;
    bool date1904_ = false;
    int codePage_ = 1252;
    std::shared_ptr<ReadBudget> budget_ = std::make_shared<ReadBudget>();
    std::shared_ptr<TextTable> sharedStrings_ = std::make_shared<TextTable>();
    std::vector<QString> names_;
    std::vector<quint32> sheetOffsets_;
    std::vector<bool> dateStyles_;  // by cell format (XF) index
};

} // namespace datelark::spreadsheet
