#pragma once

#include "sheet_data.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <optional>
#include <set>
#include <string>

namespace datelark::spreadsheet {

struct SheetRewrite {
    QByteArray xml;
    bool formulaRemoved = false;                  // a replaced cell held a formula
    std::set<std::string> detachedSharedFormulas; // si of shared formulas whose first cell was replaced
};

// Writes the changed cells of `data` into a worksheet's XML. Rows without changes are copied byte
// for byte; a changed row is parsed on its own and written back with its cells replaced as text
// cells (their format kept); new rows are written in order between them. The sheet is never held
// as a whole document, so a large sheet costs little more memory than its text. nullopt with a
// reason when the text has no readable sheet data.
std::optional<SheetRewrite> rewriteSheet(const QByteArray& xml, const SheetData& data, QString* reason);

} // namespace datelark::spreadsheet
