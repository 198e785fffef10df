#pragma once

namespace datelark::spreadsheet {

// What an open workbook was read from, kept while it is open: the package of an .xlsx file (for
// parsing its worksheets on first use and for updating it in place) or the handle of an .xls file.
class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
};

} // namespace datelark::spreadsheet
