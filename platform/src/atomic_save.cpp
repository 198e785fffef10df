#include "platform/atomic_save.h"

#include "platform/text_file.h"

#include "file_descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace datelark {
namespace {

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

// The six characters mkstemp puts after "name.": letters and digits. A user's own "name.backup"
// has one kind of character only; ours practically never do.
bool looksLikeTemporarySuffix(QByteArrayView suffix)
{
    if (suffix.size() != 6)
        return false;
    bool lower = false;
    bool upper = false;
    bool digit = false;
    for (const char c : suffix) {
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        digit = digit || (c >= '0' && c <= '9');
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9'))
            return false;
    }
    return int(lower) + int(upper) + int(digit) >= 2;
}

// A save killed between creating its temporary file and the rename leaves the temporary behind
// (a large events file's worth each time). Ours are named "name.XXXXXX", private (mode 600) and
// ours; one older than a minute belongs to no save still running.
void removeStaleTemporaries(const QByteArray& folder, const QByteArray& fileName)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const QByteArray prefix = fileName + '.';
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (!name.startsWith(prefix) || !looksLikeTemporarySuffix(name.sliced(prefix.size())))
            continue;
        const QByteArray entryPath = folder + '/' + entry->d_name;
        struct stat status {};
        if (::lstat(entryPath.constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()
            || (status.st_mode & 07777) != 0600 || now - status.st_mtime < kStaleTemporarySeconds)
            continue;
        ::unlink(entryPath.constData());
    }
    ::closedir(dir);
}

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool fail(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}

// Writes all bytes, checking every write; the error number or 0.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

}  // namespace

QString writeFailureReason(int error, const QString& path)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("недостаточно места на диске");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись в папку ") + folder;
    case EFBIG:
        return QStringLiteral("файл слишком большой");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка ") + folder + QStringLiteral(" не найдена");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    default:
        return QStringLiteral("ошибка записи: ") + QString::fromLocal8Bit(std::strerror(error));
    }
}

QString saveTargetOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return info.absoluteFilePath();
}

bool writeBytesAtomically(const QString& path, const QByteArray& bytes, QString* reason)
{
    const QString target = saveTargetOf(path);
    const QByteArray encodedTarget = QFile::encodeName(target);
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());

    // Nothing larger than the readers take is written: it could never be read back.
    if (bytes.size() > kTextFileSizeLimit)
        return fail(reason, writeFailureReason(EFBIG, target));
    mode_t mode = modeForNewFile();
    struct stat existing {};
    if (::stat(encodedTarget.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail(reason, writeFailureReason(EISDIR, target));
        // Root may write anything; a file without any write permission is still the user's "keep".
        if ((existing.st_mode & 0222) == 0)
            return fail(reason, QStringLiteral("файл доступен только для чтения"));
        if (::access(encodedTarget.constData(), W_OK) != 0) {
            const int error = errno;
            return fail(reason, error == EACCES || error == EPERM ? QStringLiteral("нет прав на запись в файл")
                                                                 : writeFailureReason(error, target));
        }
        mode = existing.st_mode & 07777;
    }

    removeStaleTemporaries(folder, QFile::encodeName(targetInfo.fileName()));

    QByteArray temporary = encodedTarget + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0)
        return fail(reason, writeFailureReason(errno, target));
    const auto abandon = [&](int error) {
        if (fd.get() >= 0)
            fd.close();
        ::unlink(temporary.constData());
        return fail(reason, writeFailureReason(error, target));
    };
    // Full disks and quotas often show only at the sync or the close, never at the write.
    if (const int error = writeAll(fd.get(), bytes))
        return abandon(error);
    if (::fsync(fd.get()) != 0)
        return abandon(errno);
    if (const int error = fd.close())
        return abandon(error);
    // Private until the last moment: a temporary a killed save leaves is known by it.
    if (::chmod(temporary.constData(), mode) != 0)
        return abandon(errno);
    if (::rename(temporary.constData(), encodedTarget.constData()) != 0)
        return abandon(errno);
    // The file's data was synced before the rename; the folder holds the rename itself.
    if (!syncFolder(QFile::decodeName(folder)))
        return fail(reason, writeFailureReason(errno, target));
    return true;
}

void setFolderSyncObserver(std::function<void(const QString& folder)> observer)
{
    std::lock_guard lock(g_observerMutex);
    folderSyncObserver() = std::move(observer);
}

}  // namespace datelark
