#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace datelark::spreadsheet {

// A stream of an OLE compound file (the container of a legacy .xls workbook), found by name and
// copied out. Every sector number, chain, size and name length the file states is checked
// against the file before it is used: a damaged or crafted file gives nullopt, never a read
// outside the bytes. `maxSize`: a stream that states more is not copied (tooLarge set).
std::optional<QByteArray> compoundFileStream(const QByteArray& file, const QString& name, qint64 maxSize,
                                             bool* tooLarge);

} // namespace datelark::spreadsheet
