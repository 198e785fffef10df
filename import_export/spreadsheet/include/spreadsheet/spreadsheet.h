#pragma once

// The spreadsheet component in Excel's place: an application object with workbooks, worksheets,
// ranges and cells, reading .xlsx and .xls files and writing .xlsx.
//
//   datelark::spreadsheet::Application excel;
//   excel.setDisplayAlerts(false);
//   auto* book = excel.workbooks().open(fileName, 0, true);
//   if (!book) return fail(excel.lastError().reason);
//   auto range = excel.activeWorkbook()->worksheets().item(1)->range(QStringLiteral("A1:A10"));
//   std::optional<QString> text = range.cells(1, 1).value();

#include "spreadsheet/application.h"
#include "spreadsheet/cell.h"
#include "spreadsheet/error.h"
#include "spreadsheet/range.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/worksheet.h"
