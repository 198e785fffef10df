#include "platform/text_file.h"

#include "platform/windows1251.h"

#include <array>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace datelark {

QString decodeWindows1251(QByteArrayView bytes)
{
    // One table for all 256 bytes: Russian text mixes ASCII blanks and digits with Cyrillic, and
    // a branch on the byte's half would be mispredicted at every change.
    static const std::array<char16_t, 256> kTable = [] {
        std::array<char16_t, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[std::size_t(b)] = windows1251Char(static_cast<unsigned char>(b));
        return table;
    }();
    QString text(bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = kTable[in[i]];
    return text;
}

bool fitsWindows1251(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80 && windows1251Byte(c.unicode()) < 0)
            return false;
    }
    return true;
}

QByteArray encodeWindows1251(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = windows1251Byte(text[i].unicode());
        out[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return bytes;
}

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder(bytes.mid(2));
    }
    return decodeWindows1251(bytes);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    forEachLine(QStringView(text), [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

std::optional<QByteArray> readFileBytes(const QString& path)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

TextFileText readWholeTextFile(const QString& path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return {};
    return {true, decodeText(*bytes)};
}

TextFileContent readTextFile(const QString& path)
{
    TextFileText whole = readWholeTextFile(path);
    return {whole.readable, whole.readable ? splitLines(whole.text) : QStringList()};
}

TextEncoding encodingFor(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (!fitsWindows1251(line))
            return TextEncoding::Utf8WithBom;
    }
    return TextEncoding::Windows1251;
}

bool writeTextFileAtomically(const QString& path, const QStringList& lines)
{
    const TextEncoding encoding = encodingFor(lines);
    QByteArray bytes;
    if (encoding == TextEncoding::Utf8WithBom)
        bytes.append("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        bytes.append(encoding == TextEncoding::Utf8WithBom ? line.toUtf8() : encodeWindows1251(line));
        bytes.append("\r\n");
    }
    return writeBytesAtomically(path, bytes);
}

bool writeBytesAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace datelark
