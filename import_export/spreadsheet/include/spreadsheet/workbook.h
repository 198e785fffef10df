#pragma once

#include "spreadsheet/worksheet.h"

#include <QString>

#include <memory>
#include <vector>

namespace datelark::spreadsheet {

class Application;
class WorkbookSource;

// Where a workbook's content came from; decides what save() can do.
enum class FileFormat {
    New,   // made by Workbooks::add(); written as .xlsx content
    Xlsx,  // read from an Office Open XML package; saved by updating that package
    Xls,   // read from a legacy BIFF (Excel 97-2003) file; cannot be saved
};

// The worksheets of a workbook (Excel's ActiveWorkBook.WorkSheets). Chart sheets are not counted.
class Worksheets final {
public:
    int count() const { return int(sheets_.size()); }
    // 1-based; nullptr outside 1..count() (lastError: ErrorKind::BadAddress).
    Worksheet* item(int index);

    Worksheets(Workbook& workbook) : workbook_(workbook) {}
    Worksheets(const Worksheets&) = delete;
    Worksheets& operator=(const Worksheets&) = delete;
    void append(std::unique_ptr<Worksheet> sheet) { sheets_.push_back(std::move(sheet)); }

private:
    Workbook& workbook_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};

// An open workbook. Owned by Application::workbooks(); a pointer to it stays valid until it is
// closed (Workbooks::close, Workbook::close, Application::quit).
class Workbook final {
public:
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    Application& application() const { return application_; }
    // The file it was opened from or last saved as; empty for a new workbook not yet saved.
    QString fullName() const { return fileName_; }
    FileFormat fileFormat() const { return format_; }
    bool readOnly() const { return readOnly_; }

    Worksheets& worksheets() { return worksheets_; }

    // Excel's ActiveWorkBook.Save. Writes the cells set since opening into the file it came from:
    // - an .xlsx package is updated in place: only the cells set are replaced, every other part
    //   (other sheets, styles, other cells, pictures) is kept as it was;
    // - a new workbook already saved under a name is written again under that name.
    // The file is written to a temporary file beside it and renamed over it, so a failure leaves the
    // old file whole. false on failure: ErrorKind::ReadOnly, LegacyFormat (an .xls cannot be added
    // to), NoFileName (a new workbook never saved), WriteFailed (with the reason).
    bool save();

    // Excel's ActiveWorkBook.SaveAs(fileName). Written under exactly the name given (no extension is
    // added or changed), as .xlsx content whatever the name says: a new workbook is written whole, an
    // opened .xlsx is written as its package with the cells set replaced. Replaces an existing file of
    // that name atomically (as save). Afterwards the workbook's fullName() is the new name and it is
    // no longer read-only. false on failure: ErrorKind::LegacyFormat (the workbook came from an .xls
    // file), WriteFailed (with the reason).
    bool saveAs(const QString& fileName);

    // Excel's Workbooks(i).Close with alerts off: closes without saving. The workbook is destroyed.
    void close();

    // For the readers and writers.
    Workbook(Application& application, FileFormat format, QString fileName, bool readOnly,
             std::shared_ptr<WorkbookSource> source);
    WorkbookSource* source() const { return source_.get(); }

private:
    bool writeTo(const QString& fileName);

    Application& application_;
    FileFormat format_;
    QString fileName_;
    bool readOnly_;
    std::shared_ptr<WorkbookSource> source_;
    Worksheets worksheets_;
};

} // namespace datelark::spreadsheet
