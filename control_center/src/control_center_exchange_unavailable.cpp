// A build without the spreadsheet component has no import and export yet.

#include "control_center/control_center_form.h"

void TForm1::ExcelImport() {}
void TForm1::vCardImport() {}
void TForm1::MNLImport() {}
void TForm1::ExcelExport() {}
void TForm1::vCardExport() {}
