#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace datelark::test {

// Every entry of the package (zip) at path, by name; empty when it is no readable zip.
std::map<QByteArray, QByteArray> packageParts(const QString& path);

// The package at path with one part's content replaced, as bytes.
QByteArray packageWithPart(const QString& path, const QByteArray& name, const QByteArray& content);
// The same with several parts replaced; parts the package does not have are added at its end.
QByteArray packageWithParts(const QString& path, const std::map<QByteArray, QByteArray>& parts);

} // namespace datelark::test
