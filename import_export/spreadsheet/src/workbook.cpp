/*
 * Saves and names workbooks: save and saveAs check the format, read-only state and file name, then
 * writeTo either builds a fresh package from every sheet's data or updates the opened package with
 * the sheets that were loaded. Errors go to the application's error state; a successful write
 * clears it and marks each loaded sheet's changes as saved.
 */
#include "spreadsheet/workbook.h"

#include "atomic_file.h"
#include "sheet_data.h"
#include "spreadsheet/application.h"
#include "xlsx_package.h"
#include "xlsx_update.h"
#include "xlsx_writer.h"

#include <QFileInfo>

namespace datelark::spreadsheet {

namespace {

const QString kLegacyReason = QStringLiteral("книгу формата Excel 97-2003 (.xls) нельзя дополнить");

} // namespace

Worksheet* Worksheets::item(int index)
{
    // Sheet numbers are 1-based, so index 0 or one past count() sets BadAddress, and sheets_ is
    // indexed one lower.
    if (index < 1 || index > count()) {
        workbook_.application().setError(ErrorKind::BadAddress, QStringLiteral("нет листа с номером %1").arg(index));
        return nullptr;
    }
    return sheets_[size_t(index - 1)].get();
}

Workbook::Workbook(Application& application, FileFormat format, QString fileName, bool readOnly,
                   std::shared_ptr<WorkbookSource> source)
    : application_(application)
    , format_(format)
    , fileName_(std::move(fileName))
    , readOnly_(readOnly)
    , source_(std::move(source))
    , worksheets_(*this)
{
}

Workbook::~Workbook() = default;

bool Workbook::save()
{
    // The order of checks decides which error is reported: a read-only legacy workbook reports
    // ReadOnly.
    if (readOnly_) {
        application_.setError(ErrorKind::ReadOnly, QStringLiteral("книга открыта только для чтения"));
        return false;
    }
    if (format_ == FileFormat::Xls) {
        application_.setError(ErrorKind::LegacyFormat, kLegacyReason);
        return false;
    }
    if (fileName_.isEmpty()) {
        application_.setError(ErrorKind::NoFileName, QStringLiteral("у новой книги нет имени файла"));
        return false;
    }
    return writeTo(fileName_);
}

bool Workbook::saveAs(const QString& fileName)
{
    if (format_ == FileFormat::Xls) {
        application_.setError(ErrorKind::LegacyFormat, kLegacyReason);
        return false;
    }
    if (fileName.isEmpty()) {
        application_.setError(ErrorKind::NoFileName, QStringLiteral("не указано имя файла"));
        return false;
    }
    // saveAs has no read-only check; only a successful write adopts the new name and makes the
    // workbook writable.
    if (!writeTo(fileName))
        return false;
    fileName_ = fileName;
    readOnly_ = false;
    return true;
}

bool Workbook::writeTo(const QString& fileName)
{
    QString reason;
    bool written = false;
    if (format_ == FileFormat::New) {
        std::vector<std::pair<QString, const SheetData*>> sheets;
        // Sheets without data are written as empty sheets; `empty` lives until replaceFile
        // returns, so the pointers in `sheets` stay valid.
        const SheetData empty;
        for (int i = 1; i <= worksheets_.count(); ++i) {
            Worksheet* sheet = worksheets_.item(i);
            const SheetData* data = sheet->data();
            sheets.emplace_back(sheet->name(), data ? data : &empty);
        }
        // The writer fills whatever temporary path replaceFile passes to it.
        written = replaceFile(
            fileName, [&sheets](const QString& temporary, QString* why) { return writeNewWorkbook(temporary, sheets, why); },
            &reason);
    } else {
        // save and saveAs refuse Xls before getting here, so this branch sees only Xlsx workbooks,
        // whose source readWorkbook made an XlsxPackage.
        auto* package = static_cast<XlsxPackage*>(source_.get());
        std::vector<SheetChanges> changes;
        for (int i = 1; i <= worksheets_.count(); ++i) {
            // Only sheets whose data was loaded are passed, with 0-based indexes.
            if (const SheetData* data = worksheets_.item(i)->loadedData())
                changes.push_back({i - 1, data});
        }
        std::optional<QByteArray> bytes = updatedPackage(*package, changes, &reason);
        written = bytes && replaceFileWithBytes(fileName, *bytes, &reason);
        // The open package is switched to the bytes just written; if that fails, written becomes
        // false even though the file on disk already holds them.
        if (written && !package->replaceBytes(*bytes, &reason))
            written = false;
    }
    if (!written) {
        application_.setError(ErrorKind::WriteFailed, reason);
        return false;
    }
    // Changes are cleared only after a full success, so a failed write keeps them for another
    // attempt.
    for (int i = 1; i <= worksheets_.count(); ++i) {
        if (SheetData* data = worksheets_.item(i)->loadedData())
            data->clearChanged();
    }
    application_.clearError();
    return true;
}

void Workbook::close()
{
    application_.workbooks().close(this);
}

} // namespace datelark::spreadsheet
