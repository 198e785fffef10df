#pragma once

namespace datelark {

class ImportExportHost;

// The import and export commands of the Control Center's menu "События": each asks for its file,
// runs the import or export on the program's event list and reports the outcome in a message box.
void ExcelExportCommand(ImportExportHost& host);
void ExcelImportCommand(ImportExportHost& host);
void vCardExportCommand(ImportExportHost& host);
void vCardImportCommand(ImportExportHost& host);
void MNLImportCommand(ImportExportHost& host);
// iCalendar: the export writes a yearly event per event with a date; the import asks for the
// group that receives the file's yearly events.
void IcsExportCommand(ImportExportHost& host);
void IcsImportCommand(ImportExportHost& host);

}  // namespace datelark
