#pragma once

#include "sheet_data.h"
#include "xlsx_package.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace datelark::spreadsheet {

struct SheetChanges {
    int sheetIndex = 0;  // 0-based among the package's worksheets
    const SheetData* data = nullptr;  // its cells; data->changed() lists the cells to write
};

// The package's bytes with the changed cells written into their worksheets as text cells. Every
// other part, every other cell and each cell's own format stay as they were; a formula in a
// replaced cell goes (and with it the calculation chain, which Excel rebuilds), and the workbook is
// marked for recalculation on opening so that formulas that read the cells show the new values.
// nullopt with a reason when a part cannot be read or the package cannot be rebuilt.
std::optional<QByteArray> updatedPackage(const XlsxPackage& package, const std::vector<SheetChanges>& changes,
                                         QString* reason);

} // namespace datelark::spreadsheet
