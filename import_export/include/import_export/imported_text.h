#pragma once

#include <QByteArray>
#include <QString>

namespace datelark {

// Text files from other programs: a byte-order mark decides; without one, a zero in every other
// byte is UTF-16, bytes that are valid UTF-8 and hold non-ASCII characters are UTF-8 (address
// books and phones write it so), anything else is Windows-1251, the code page of the suite's own
// files.
enum class ImportedEncoding { Windows1251, Utf8 };

struct ImportedBytes {
    ImportedEncoding encoding = ImportedEncoding::Windows1251;
    QByteArray bytes;  // without the byte-order mark; UTF-16 files arrive as UTF-8
};

ImportedBytes importedBytes(const QByteArray& fileBytes);
QString decodeImported(QByteArrayView bytes, ImportedEncoding encoding);
bool isUtf8WithNonAscii(QByteArrayView bytes);

}  // namespace datelark
