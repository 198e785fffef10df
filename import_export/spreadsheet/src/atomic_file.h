#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace datelark::spreadsheet {

// Replaces the file at `path` with what `write` puts into a temporary file in the same folder: the
// temporary file is flushed to disk and then renamed over the old one, so a failure at any step
// leaves the old file whole and removes the temporary one. A file that is write-protected is not
// replaced. false with a short Russian reason on failure.
using TemporaryFileWriter = std::function<bool(const QString& temporaryPath, QString* reason)>;
bool replaceFile(const QString& path, const TemporaryFileWriter& write, QString* reason);

bool replaceFileWithBytes(const QString& path, const QByteArray& bytes, QString* reason);

} // namespace datelark::spreadsheet
