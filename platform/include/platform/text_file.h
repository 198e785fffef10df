#pragma once

#include "platform/atomic_save.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <cstring>
#include <optional>
#include <type_traits>

namespace datelark {

// The suite's text files are Windows-1251 on disk. A UTF-8 or UTF-16 byte-order mark is honoured
// when reading. Lines end in CR LF when written; CR, LF and CR LF all end a line when read.
struct TextFileContent {
    bool readable = false;  // false: missing, not a regular file, too large, or unreadable
    QStringList lines;
};

TextFileContent readTextFile(const QString& path);

// The whole decoded text, for readers that walk large files line by line without a list.
struct TextFileText {
    bool readable = false;
    QString text;
};
TextFileText readWholeTextFile(const QString& path);
// No text file of the suite comes near this; anything larger is taken for unreadable rather than
// read into memory.
inline constexpr qint64 kTextFileSizeLimit = 256LL * 1024 * 1024;

// The bytes of a file; nullopt when it is missing, unreadable, larger than kTextFileSizeLimit or
// not a regular file (a folder, a FIFO, a device such as /dev/zero), so that a reader never
// blocks on a pipe nor runs out of memory on an endless device.
std::optional<QByteArray> readFileBytes(const QString& path);

// The same read, telling a missing file from one that exists but cannot be read, and why not (in
// Russian: "нет прав на чтение файла", "файл слишком большой (больше 256 МБ)", …).
struct FileRead {
    bool exists = false;
    std::optional<QByteArray> bytes;
    QString reason;  // set when !bytes
};
FileRead readFileChecked(const QString& path);

// Calls onLine for every line of the text (a QStringView, or the QByteArrayView of bytes in which
// CR and LF are ASCII), whatever ends it: CR LF, LF or CR.
template <typename View, typename OnLine>
void forEachLine(View text, OnLine&& onLine)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    if constexpr (std::is_same_v<View, QByteArrayView>) {
        // Bytes are searched with memchr for the line feeds, and each stretch between two for a
        // lone CR: a large events file is walked at memory speed.
        const char* data = text.data();
        const auto find = [data](char c, qsizetype from, qsizetype to) {
            const void* at = from < to ? std::memchr(data + from, c, std::size_t(to - from)) : nullptr;
            return at ? static_cast<const char*>(at) - data : to;
        };
        while (start < size) {
            const qsizetype lf = find('\n', start, size);
            const qsizetype end = (lf < size && lf > start && data[lf - 1] == '\r') ? lf - 1 : lf;
            for (qsizetype cr = find('\r', start, end); cr < end; cr = find('\r', start, end)) {
                onLine(text.sliced(start, cr - start));
                start = cr + 1;
            }
            if (lf == size) {
                if (start < size)
                    onLine(text.sliced(start));
                return;
            }
            onLine(text.sliced(start, end - start));
            start = lf + 1;
        }
    } else {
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
}
QString decodeText(const QByteArray& bytes);
QStringList splitLines(const QString& text);

// True when every character has a Windows-1251 byte.
bool fitsWindows1251(const QString& text);
QByteArray encodeWindows1251(const QString& text);
QString decodeWindows1251(QByteArrayView bytes);

enum class TextEncoding { Windows1251, Utf8WithBom };

// True when the bytes begin with what a reader takes for a byte-order mark (UTF-8 EF BB BF,
// UTF-16 FF FE or FE FF). Windows-1251 text can begin so («п»ї», «яю», «юя»); such a file would be
// read back in the wrong encoding, so it is written as UTF-8 with a mark instead.
bool beginsLikeByteOrderMark(QByteArrayView bytes);

// Writes the lines, each ended by CR LF, replacing the file atomically (writeBytesAtomically).
// Text that Windows-1251 cannot hold, or whose Windows-1251 bytes would begin like a byte-order
// mark, makes the whole file UTF-8 with a byte-order mark instead. Returns false on any failure,
// the old file whole, with the reason in Russian when asked for.
bool writeTextFileAtomically(const QString& path, const QStringList& lines, QString* reason = nullptr);
TextEncoding encodingFor(const QStringList& lines);
// The bytes writeTextFileAtomically writes.
QByteArray encodeTextFile(const QStringList& lines);

}  // namespace datelark
