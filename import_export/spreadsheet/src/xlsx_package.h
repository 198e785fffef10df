#pragma once

#include "sheet_data.h"
#include "workbook_source.h"
#include "zip_archive.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace datelark::spreadsheet {

// An .xlsx package held in memory: its worksheets, shared strings and number formats. Worksheets
// are parsed on demand, each once.
class XlsxPackage final : public WorkbookSource {
public:
    struct SheetEntry {
        QString name;
        QByteArray part;  // "xl/worksheets/sheet1.xml"
    };

    // nullptr when the bytes are no readable package; reason says why.
    static std::unique_ptr<XlsxPackage> open(QByteArray bytes, QString* reason);

    const std::vector<SheetEntry>& sheets() const { return sheets_; }
    bool date1904() const { return date1904_; }
    const QByteArray& bytes() const { return bytes_; }
    const ZipReader& zip() const { return *zip_; }
    const QByteArray& workbookPart() const { return workbookPart_; }

    // The cells of worksheet `index` (0-based); nullptr with a reason when its part is damaged.
    std::unique_ptr<SheetData> loadSheet(int index, QString* reason);

    // After a save: the package now holds these bytes.
    bool replaceBytes(QByteArray bytes, QString* reason);

private:
    XlsxPackage() = default;
    bool readStructure(QString* reason);
    bool loadSharedParts(QString* reason);

    QByteArray bytes_;
    std::unique_ptr<ZipReader> zip_;
    QByteArray workbookPart_;
    QByteArray sharedStringsPart_;
    QByteArray stylesPart_;
    std::vector<SheetEntry> sheets_;
    bool date1904_ = false;

    bool sharedPartsLoaded_ = false;
    std::vector<QString> sharedStrings_;
    std::vector<bool> dateStyles_;  // by cell format (xf) index
};

// Part names inside a package: the folder of a part ("xl/"), a target resolved against it, and the
// relationships part of a part ("xl/_rels/workbook.xml.rels").
QByteArray partFolder(const QByteArray& part);
QByteArray resolvePartTarget(const QByteArray& folder, const QByteArray& target);
QByteArray relationshipsPart(const QByteArray& part);

} // namespace datelark::spreadsheet
