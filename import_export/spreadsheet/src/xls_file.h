#pragma once

#include "sheet_data.h"
#include "workbook_source.h"

#include <QString>

#include <memory>
#include <vector>

namespace datelark::spreadsheet {

// A legacy BIFF (.xls) workbook read through FreeXL; kept open while the workbook is.
class XlsFile final : public WorkbookSource {
public:
    // nullptr with a reason when FreeXL cannot read the file.
    static std::unique_ptr<XlsFile> open(const QString& path, QString* reason);
    ~XlsFile() override;

    const std::vector<QString>& sheetNames() const { return names_; }
    std::unique_ptr<SheetData> loadSheet(int index, QString* reason);

private:
    XlsFile() = default;
    const void* handle_ = nullptr;
    std::vector<QString> names_;
};

} // namespace datelark::spreadsheet
