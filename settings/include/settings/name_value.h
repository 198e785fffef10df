#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace datelark {

// name=value lines: the key is the text before the first "=", compared regardless of letter case;
// the first such line wins and its value is everything after that "=".
std::optional<QString> findValue(const QStringList& lines, const QString& key);

// The value of a key in a name=value file; empty when the file or the key is missing.
QString readValue(const QString& path, const QString& key);

}  // namespace datelark
