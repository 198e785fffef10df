/*
 * Reads text files into lines and writes them back. readFileChecked loads the raw bytes with size,
 * type and error checks. decodeText picks UTF-8 or UTF-16 by byte order mark and falls back to
 * Windows-1251, and splitLines cuts the text into lines. On writing, encodingFor keeps
 * Windows-1251 unless a line needs characters it lacks or the bytes would look like a byte order
 * mark; encodeTextFile then adds CRLF to each line before the atomic write.
 */
#include "platform/text_file.h"

#include "platform/windows1251.h"

#include "file_descriptor.h"

#include <array>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // One UTF-16 unit per byte, so the text has exactly as many units as the input has bytes.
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
        // Units below 0x80 are ASCII and always fit; only higher ones need the lookup.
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
        // A character with no Windows-1251 byte becomes '?', one byte per UTF-16 unit.
        out[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return bytes;
}

QString decodeText(const QByteArray& bytes)
{
    // The UTF-8 mark is dropped. Bytes without any mark are taken as Windows-1251, so UTF-8
    // without a mark is also decoded as Windows-1251.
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

namespace {

QString readFailureReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение файла");
    case EFBIG:
        return QStringLiteral("файл слишком большой (больше 256 МБ)");
    case ENODEV:
        return QStringLiteral("это не обычный файл");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    case ENOENT:
        return QStringLiteral("файл не найден");
    default:
        return QStringLiteral("ошибка чтения: ") + QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace

FileRead readFileChecked(const QString& path)
{
    FileRead result;
    const auto failed = [&result](int error) {
        result.reason = readFailureReason(error);
        return result;
    };
    // Non-blocking, so that opening a FIFO returns at once; it is refused below as not regular.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        struct stat status {};
        // ENOENT and ENOTDIR mean nothing is at the path; for other errors, such as EACCES, lstat
        // decides whether an entry is there.
        result.exists = error != ENOENT && error != ENOTDIR && ::lstat(QFile::encodeName(path).constData(), &status) == 0;
        return failed(error);
    }
    result.exists = true;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return failed(errno);
    if (S_ISDIR(status.st_mode))
        return failed(EISDIR);
    if (!S_ISREG(status.st_mode))
        return failed(ENODEV);
    if (status.st_size > kTextFileSizeLimit)
        return failed(EFBIG);

    // The size is a hint only: the file may grow or shrink while it is read.
    QByteArray bytes;
    // One byte past the reported size: an unchanged file of N bytes leaves the buffer one byte
    // short, and the next read returns 0 with no resize.
    bytes.resize(qsizetype(status.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kTextFileSizeLimit)
                return failed(EFBIG);
            // Growth for a file that grew after fstat: a size of 0 gives a 1-byte buffer, then
            // min(1*2+4096, limit+1) = 4098 bytes. The cap at limit+1 lets a file just over the
            // limit be caught at the top of the loop.
            bytes.resize(qMin<qsizetype>(bytes.size() * 2 + 4096, kTextFileSizeLimit + 1));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(errno);
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > kTextFileSizeLimit)
        return failed(EFBIG);
    bytes.truncate(filled);
    result.bytes = std::move(bytes);
    return result;
}

std::optional<QByteArray> readFileBytes(const QString& path)
{
    // bytes is set only on the success path, so any failure yields no value.
    return readFileChecked(path).bytes;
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

bool beginsLikeByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// Windows-1251 is kept while every line fits it; otherwise UTF-8 with a mark is used. A first line
// whose first two characters encode to FF FE would also get a mark, because as Windows-1251 it
// would be decoded as UTF-16LE on the next read.
TextEncoding encodingFor(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (!fitsWindows1251(line))
            return TextEncoding::Utf8WithBom;
    }
    // Only the first line's first characters (and the line end after a short one) make the start.
    if (!lines.isEmpty() && beginsLikeByteOrderMark(encodeWindows1251(lines.first().left(3)) + "\r\n"))
        return TextEncoding::Utf8WithBom;
    return TextEncoding::Windows1251;
}

QByteArray encodeTextFile(const QStringList& lines)
{
    const TextEncoding encoding = encodingFor(lines);
    QByteArray bytes;
    if (encoding == TextEncoding::Utf8WithBom)
        bytes.append("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        bytes.append(encoding == TextEncoding::Utf8WithBom ? line.toUtf8() : encodeWindows1251(line));
        // Every line, the last one included, ends with CRLF.
        bytes.append("\r\n");
    }
    return bytes;
}

bool writeTextFileAtomically(const QString& path, const QStringList& lines, QString* reason)
{
    return writeBytesAtomically(path, encodeTextFile(lines), reason);
}

}  // namespace datelark
