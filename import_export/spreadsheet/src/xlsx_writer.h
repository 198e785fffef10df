#pragma once

#include "sheet_data.h"

#include <QString>

#include <utility>
#include <vector>

namespace datelark::spreadsheet {

// Writes a whole new .xlsx workbook with libxlsxwriter to `path`: one worksheet per entry, text
// cells as text, numbers as numbers, dates as numbers in the format "dd.mm.yyyy". false with a
// reason on failure.
bool writeNewWorkbook(const QString& path, const std::vector<std::pair<QString, const SheetData*>>& sheets,
                      QString* reason);

} // namespace datelark::spreadsheet
