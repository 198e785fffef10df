#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace datelark {

// The suite's text files are Windows-1251 on disk. A UTF-8 or UTF-16 byte-order mark is honoured
// when reading. Lines end in CR LF when written; CR, LF and CR LF all end a line when read.
struct TextFileContent {
    bool readable = false;  // false: missing, a folder, or unreadable
    QStringList lines;
};

TextFileContent readTextFile(const QString& path);

// The whole decoded text, for readers that walk large files line by line without a list.
struct TextFileText {
    bool readable = false;
    QString text;
};
TextFileText readWholeTextFile(const QString& path);
// The bytes of a file; nullopt when it is missing, a folder or unreadable.
std::optional<QByteArray> readFileBytes(const QString& path);

// Calls onLine for every line of the text (a QStringView, or the QByteArrayView of bytes in which
// CR and LF are ASCII), whatever ends it: CR LF, LF or CR.
template <typename View, typename OnLine>
void forEachLine(View text, OnLine&& onLine)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        onLine(text.sliced(start, i - start));
        if (c == '\r' && i + 1 < size && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        onLine(text.sliced(start));
}
QString decodeText(const QByteArray& bytes);
QStringList splitLines(const QString& text);

// True when every character has a Windows-1251 byte.
bool fitsWindows1251(const QString& text);
QByteArray encodeWindows1251(const QString& text);
QString decodeWindows1251(QByteArrayView bytes);

enum class TextEncoding { Windows1251, Utf8WithBom };

// Writes the lines, each ended by CR LF, replacing the file atomically: a temporary file in the
// same folder is written and flushed, then renamed over the old one, so a failed save leaves the
// old file whole. Text that Windows-1251 cannot hold makes the whole file UTF-8 with a byte-order
// mark instead of losing characters. Returns false on any failure.
bool writeTextFileAtomically(const QString& path, const QStringList& lines);
// The same replacement for bytes already encoded.
bool writeBytesAtomically(const QString& path, const QByteArray& bytes);
TextEncoding encodingFor(const QStringList& lines);

}  // namespace datelark
