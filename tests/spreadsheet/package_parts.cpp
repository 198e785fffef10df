/*
 * Reads an .xlsx package into a map from entry name to content, and builds new package bytes from
 * an existing file with some entries replaced or added. Both helpers reopen the file through the
 * component's ZipReader. packageWithParts runs every entry through a ZipWriter, writing the given
 * content where a name matches and copying the other entries from the reader by index.
 */
#include "package_parts.h"

#include "test_support.h"
#include "zip_archive.h"

namespace datelark::test {

using spreadsheet::ZipReader;
using spreadsheet::ZipWriter;

std::map<QByteArray, QByteArray> packageParts(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    ZipReader zip;
    QString reason;
    std::map<QByteArray, QByteArray> parts;
    if (!zip.open(bytes, &reason))
        return parts;
    for (const QByteArray& name : zip.names())
        parts[name] = zip.read(name).value_or(QByteArray());
    return parts;
}

QByteArray packageWithPart(const QString& path, const QByteArray& name, const QByteArray& content)
{
    return packageWithParts(path, {{name, content}});
}

QByteArray packageWithParts(const QString& path, const std::map<QByteArray, QByteArray>& parts)
{
    const QByteArray bytes = readBytes(path);
    ZipReader zip;
    QString reason;
    if (!zip.open(bytes, &reason))
        return {};
    ZipWriter writer;
    // A working copy: every name found in the package is erased from it, so what remains
    // afterwards are new parts.
    std::map<QByteArray, QByteArray> left = parts;
    const auto names = zip.names();
    for (size_t i = 0; i < names.size(); ++i) {
        const auto found = left.find(names[i]);
        if (found != left.end()) {
            writer.add(names[i], found->second);
            left.erase(found);
        } else {
            // Unchanged entries are copied by their index in the reader, in the package's own
            // order.
            writer.copy(names[i], zip, (long long)i);
        }
    }
    // New parts go after all existing entries, in the map's key order.
    for (const auto& [name, content] : left)
        writer.add(name, content);
    // A failed finish gives empty bytes, the same as an unreadable source.
    return writer.finish(&reason).value_or(QByteArray());
}

} // namespace datelark::test
