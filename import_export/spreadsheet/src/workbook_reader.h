#pragma once

#include "spreadsheet/error.h"

#include <QString>

#include <memory>

namespace datelark::spreadsheet {

class Application;
class Workbook;

// Opens a workbook file by its content: an .xlsx package (a zip archive) or a BIFF .xls workbook
// (an OLE compound file). nullptr with the error set otherwise.
std::unique_ptr<Workbook> readWorkbook(Application& application, const QString& path, bool readOnly, Error* error);

// A new workbook with one empty worksheet.
std::unique_ptr<Workbook> newWorkbook(Application& application);

} // namespace datelark::spreadsheet
