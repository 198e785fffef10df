/*
 * Takes an exclusive flock on a file, retrying every 20 ms until the timeout passes, and releases
 * it when the object is destroyed and closes the descriptor. Depending on Missing, a file that
 * cannot be opened is created, makes the lock fail with a reason, or counts as acquired.
 */
#include "platform/file_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace datelark {

FileLock::FileLock(const QString& path, Missing missing, int timeoutMs)
{
    const QByteArray encoded = QFile::encodeName(path);
    m_fd = missing == Missing::Create ? ::open(encoded.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)
                                      : ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        m_acquired = missing == Missing::Ignore;
        if (!m_acquired)
            m_reason = QStringLiteral("не удалось открыть ") + path + QStringLiteral(": ")
                       + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_acquired = true;
            return;
        }
        // An interrupted call is retried like a lock that another process holds.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without locks: nothing to wait for.
            m_acquired = true;
            return;
        }
        // Checked only after an attempt, so a timeout of 0 still tries once.
        if (deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    m_reason = QStringLiteral("файл занят другой программой");
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

}  // namespace datelark
