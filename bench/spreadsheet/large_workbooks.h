#pragma once

#include <QString>

namespace datelark::bench {

// A workbook of `rows` rows in four columns as an owner would keep it: a date (dd.mm.yyyy), an
// event text, an e-mail address and a phone number, strings in the shared table; written by
// libxlsxwriter.
bool writeLargeWorkbook(const QString& path, int rows);

// Reads the four columns the way the Excel import does: one range per column from row 1 down to
// row 50000, cell by cell, until 20 empty cells in a row. Returns the number of non-empty cells
// read, or -1 when the workbook could not be opened.
long long readLikeTheImport(const QString& path);

// Writes `rows` rows of four text cells, as the Excel export does, into a new workbook saved under
// `path`, or into the existing workbook at `path` saved in place. false when saving failed.
bool writeLikeTheExport(const QString& path, int rows, bool existing);

} // namespace datelark::bench
