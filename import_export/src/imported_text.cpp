#include "import_export/imported_text.h"

#include "platform/text_file.h"

#include <QStringDecoder>

#include <optional>

namespace datelark {

bool isUtf8WithNonAscii(QByteArrayView bytes)
{
    bool nonAscii = false;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        int follow = 0;
        if (b >= 0xC2 && b <= 0xDF)
            follow = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            follow = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            follow = 3;
        else
            return false;
        if (i + follow >= bytes.size())
            return false;
        for (int k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += follow + 1;
    }
    return nonAscii;
}

namespace {

// UTF-16 without a byte-order mark, as some programs save "Unicode" text: the Latin letters of a
// vCard's or list's structure leave a zero in every other byte, always on the same side. Text in
// one of the other encodings holds no zero bytes at all.
std::optional<QStringConverter::Encoding> utf16WithoutMark(QByteArrayView bytes)
{
    qsizetype zeros[2] = {0, 0};
    const qsizetype pairs = bytes.size() / 2;
    for (qsizetype i = 0; i < pairs * 2; ++i) {
        if (bytes[i] == 0)
            ++zeros[i % 2];
    }
    const auto mostly = [pairs](qsizetype these, qsizetype others) { return these * 4 >= pairs && these > others * 4; };
    if (pairs > 0 && mostly(zeros[1], zeros[0]))
        return QStringConverter::Utf16LE;
    if (pairs > 0 && mostly(zeros[0], zeros[1]))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

}  // namespace

ImportedBytes importedBytes(const QByteArray& fileBytes)
{
    if (fileBytes.startsWith("\xEF\xBB\xBF"))
        return {ImportedEncoding::Utf8, fileBytes.mid(3)};
    if (fileBytes.startsWith("\xFF\xFE") || fileBytes.startsWith("\xFE\xFF"))
        return {ImportedEncoding::Utf8, decodeText(fileBytes).toUtf8()};
    if (const auto utf16 = utf16WithoutMark(fileBytes)) {
        QStringDecoder decoder(*utf16);
        return {ImportedEncoding::Utf8, QString(decoder(fileBytes)).toUtf8()};
    }
    if (isUtf8WithNonAscii(fileBytes))
        return {ImportedEncoding::Utf8, fileBytes};
    return {ImportedEncoding::Windows1251, fileBytes};
}

QString decodeImported(QByteArrayView bytes, ImportedEncoding encoding)
{
    if (encoding == ImportedEncoding::Utf8)
        return QString::fromUtf8(bytes);
    return decodeWindows1251(bytes);
}

}  // namespace datelark
