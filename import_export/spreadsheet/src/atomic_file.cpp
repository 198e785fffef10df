/*
 * Writes a file by way of a temporary neighbour, so the target is either the old file or the
 * complete new one. replaceFile follows links, checks permissions and creates the temporary file.
 * It then lets the caller's writer fill that file, flushes it to disk and renames it over the
 * target. replaceFileWithBytes is such a writer for a byte buffer. A failure after the temporary
 * file exists removes it, and errno is turned into a Russian reason for the user.
 */
#include "atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace datelark::spreadsheet {

namespace {

QString quoted(const QString& path)
{
    return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path));
}

// Turns a failed call's errno into a short Russian reason. Access, space and missing-folder
// problems name the folder; the rest name the file and add the system's message.
QString reasonForErrno(int error, const QString& folder, const QString& path)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет права записи в папку ") + quoted(folder);
    case EROFS:
        return QStringLiteral("папка ") + quoted(folder) + QStringLiteral(" доступна только для чтения");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("недостаточно места на диске");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка ") + quoted(folder) + QStringLiteral(" не найдена");
    case EISDIR:
        return quoted(path) + QStringLiteral(" — это папка");
    default:
        return QStringLiteral("ошибка записи файла ") + quoted(path) + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(error));
    }
}

// Opens read-only so the same call works on the folder as well as on files; false when the open or
// the fsync fails.
bool syncFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
// 022, a new file gets 0644.
mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool replaceFile(const QString& path, const TemporaryFileWriter& write, QString* reason)
{
    QFileInfo target(path);
    // A link is followed: the file it names is replaced, the link stays.
    if (target.isSymLink() && target.exists())
        target = QFileInfo(target.canonicalFilePath());
    const QString targetPath = target.absoluteFilePath();
    const QString folder = target.absolutePath();
    const QByteArray encodedTarget = QFile::encodeName(targetPath);

    if (target.isDir()) {
        *reason = reasonForErrno(EISDIR, folder, targetPath);
        return false;
    }
    mode_t mode = modeForNewFile();
    struct stat existing {};
    // An existing file keeps all its permission bits, the special ones included. A file this
    // process may not write, or one with no write bit at all, is refused.
    if (::stat(encodedTarget.constData(), &existing) == 0) {
        if (::access(encodedTarget.constData(), W_OK) != 0 || (existing.st_mode & 0222) == 0) {
            *reason = QStringLiteral("файл ") + quoted(targetPath) + QStringLiteral(" защищён от записи");
            return false;
        }
        mode = existing.st_mode & 07777;
    }

    // The hidden name beside the target keeps the temporary file on the same file system, which
    // the final rename needs. mkstemp fills in the XXXXXX and creates the file; it is closed so
    // the writer can reopen it by its path.
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.") + target.fileName()
                                             + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *reason = reasonForErrno(errno, folder, targetPath);
        return false;
    }
    ::close(fd);
    const QString temporaryPath = QFile::decodeName(temporary);

    auto fail = [&](const QString& why) {
        ::unlink(temporary.constData());
        *reason = why;
        return false;
    };
    if (!write(temporaryPath, reason))
        return fail(*reason);
    if (!syncFile(temporary))
        return fail(reasonForErrno(errno, folder, targetPath));
    ::chmod(temporary.constData(), mode);
    if (::rename(temporary.constData(), encodedTarget.constData()) != 0)
        return fail(reasonForErrno(errno, folder, targetPath));
    // The rename itself reaches the disk with the folder.
    syncFile(QFile::encodeName(folder));
    return true;
}

bool replaceFileWithBytes(const QString& path, const QByteArray& bytes, QString* reason)
{
    return replaceFile(
        path,
        [&bytes, &path](const QString& temporaryPath, QString* why) {
            const QString folder = QFileInfo(path).absolutePath();
            // There is no O_CREAT because the temporary file already exists; O_TRUNC empties it.
            const int fd = ::open(QFile::encodeName(temporaryPath).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) {
                *why = reasonForErrno(errno, folder, path);
                return false;
            }
            const char* data = bytes.constData();
            qsizetype left = bytes.size();
            // write may take only part of the buffer, so the loop resumes where it stopped. An
            // interrupted call is retried, and a call that writes nothing is reported as a full
            // disk.
            while (left > 0) {
                const ssize_t written = ::write(fd, data, size_t(left));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0) {
                    *why = reasonForErrno(written < 0 ? errno : ENOSPC, folder, path);
                    ::close(fd);
                    return false;
                }
                data += written;
                left -= written;
            }
            // Some write errors only show up at close, so its result counts too.
            if (::close(fd) != 0) {
                *why = reasonForErrno(errno, folder, path);
                return false;
            }
            return true;
        },
        reason);
}

} // namespace datelark::spreadsheet
