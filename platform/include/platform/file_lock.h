#pragma once

#include <QString>

namespace datelark {

// An exclusive flock(2) on a file or folder, held while the object lives. The kernel releases it
// when the process ends, however it ends: a writer killed with SIGKILL never leaves it behind.
class FileLock final {
public:
    enum class Missing { Create, Ignore };
    // Waits up to timeoutMs for the lock. A lock file that does not exist is created (Create); a
    // path that cannot be opened at all with Ignore counts as locked, so that the caller goes on
    // and reports its own failure.
    explicit FileLock(const QString& path, Missing missing = Missing::Ignore, int timeoutMs = 10000);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool acquired() const { return m_acquired; }
    // Why not, in Russian.
    QString reason() const { return m_reason; }

private:
    int m_fd = -1;
    bool m_acquired = false;
    QString m_reason;
};

}  // namespace datelark
