#pragma once

#include "sheet_data.h"
#include "spreadsheet/error.h"
#include "workbook_source.h"
#include "zip_archive.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace datelark::spreadsheet {

// An .xlsx package: its worksheets, shared strings and number formats. The file is mapped, not
// copied; worksheets and the string table are inflated piece by piece when they are needed, and
// everything inflated is charged to the workbook's ReadBudget.
class XlsxPackage final : public WorkbookSource {
public:
    struct SheetEntry {
        QString name;
        QByteArray part;  // "xl/worksheets/sheet1.xml"
    };

    // nullptr when the bytes are no readable package; reason says why. `mapped`, when given, is the
    // file whose mapping the bytes lie in; it is kept open as long as they are used.
    static std::unique_ptr<XlsxPackage> open(QByteArray bytes, std::unique_ptr<QFile> mapped, QString* reason);

    const std::vector<SheetEntry>& sheets() const { return sheets_; }
    bool date1904() const { return date1904_; }
    const ZipReader& zip() const { return *zip_; }
    const QByteArray& workbookPart() const { return workbookPart_; }

    // The cells of worksheet `index` (0-based) through row `throughRow` (all of them for kMaxRows).
    SheetLoad loadSheet(int index, int throughRow);

    // After a save: the package now holds these bytes.
    bool replaceBytes(QByteArray bytes, QString* reason);

private:
    XlsxPackage() = default;
    bool readStructure(QString* reason);
    bool loadSharedParts(QString* reason);
    // false when the workbook's budget is spent.
    bool readRow(const pugi::xml_node& row, int rowNumber, SheetData& data) const;

    std::unique_ptr<QFile> mapped_;
    QByteArray bytes_;
    std::shared_ptr<ReadBudget> budget_ = std::make_shared<ReadBudget>();
    std::unique_ptr<ZipReader> zip_;
    QByteArray workbookPart_;
    QByteArray sharedStringsPart_;
    QByteArray stylesPart_;
    std::vector<SheetEntry> sheets_;
    bool date1904_ = false;

    bool sharedPartsLoaded_ = false;
    std::shared_ptr<TextTable> sharedStrings_;
    std::vector<bool> dateStyles_;  // by cell format (xf) index
};

// A small part (the workbook, relationships, content types) read whole and parsed; false when it
// is missing, damaged, nested deeper than any real one or larger than such a part ever is.
bool parseSmallPart(const ZipReader& zip, const QByteArray& part, pugi::xml_document& document, unsigned options);

// Part names inside a package: the folder of a part ("xl/"), a target resolved against it, and the
// relationships part of a part ("xl/_rels/workbook.xml.rels").
QByteArray partFolder(const QByteArray& part);
QByteArray resolvePartTarget(const QByteArray& folder, const QByteArray& target);
QByteArray relationshipsPart(const QByteArray& part);

} // namespace datelark::spreadsheet
