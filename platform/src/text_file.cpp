#include "platform/text_file.h"

#include "platform/windows1251.h"

#include <array>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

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

namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor final {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::mutex g_observerMutex;
std::function<void(const QString&)>& folderSyncObserver()
{
    static auto* observer = new std::function<void(const QString&)>;
    return *observer;
}

// Makes the rename of a save durable: the new directory entry is on disk once this returns.
bool syncFolder(const QString& folder)
{
    // A folder that cannot be opened for reading (write and search rights only) cannot be synced;
    // the rename has happened by then, so the save stands.
    const FileDescriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return true;
    // Some file systems cannot sync a folder (EINVAL); the file itself was synced by then.
    const bool synced = ::fsync(fd.get()) == 0 || errno == EINVAL;
    std::lock_guard lock(g_observerMutex);
    if (synced && folderSyncObserver())
        folderSyncObserver()(folder);
    return synced;
}

}  // namespace

std::optional<QByteArray> readFileBytes(const QString& path)
{
    // Non-blocking, so that opening a FIFO returns at once; it is refused below as not regular.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kTextFileSizeLimit)
        return std::nullopt;

    // The size is a hint only: the file may grow or shrink while it is read.
    QByteArray bytes;
    bytes.resize(qsizetype(status.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kTextFileSizeLimit)
                return std::nullopt;
            bytes.resize(qMin<qsizetype>(bytes.size() * 2 + 4096, kTextFileSizeLimit + 1));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > kTextFileSizeLimit)
        return std::nullopt;
    bytes.truncate(filled);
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

bool beginsLikeByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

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
    if (!file.commit())
        return false;
    // The file's data was synced before the rename; the folder holds the rename itself.
    return syncFolder(QFileInfo(path).absolutePath());
}

void setFolderSyncObserver(std::function<void(const QString& folder)> observer)
{
    std::lock_guard lock(g_observerMutex);
    folderSyncObserver() = std::move(observer);
}

}  // namespace datelark
