#pragma once

// A real, nearly full file system for the tests of saves: a tmpfs of a few pages mounted on a
// folder of the test's own (as root; the tests skip themselves where mounting is refused).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace datelark::test {

class SmallTmpfs final {
public:
    explicit SmallTmpfs(const char* size = "64k")
    {
        const QByteArray options = QByteArrayLiteral("size=") + size + ",mode=0755";
        m_mounted = m_dir.isValid()
                    && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
        if (!m_mounted)
            m_why = QStringLiteral("cannot mount a tmpfs here (") + QString::fromLocal8Bit(std::strerror(errno))
                    + QStringLiteral("); run as root");
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.path() + u'/' + name; }

    // Takes every free block with a file of its own, so that the next write that needs a block
    // fails with ENOSPC.
    void fill()
    {
        const int fd = ::open(QFile::encodeName(file(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        // The last partial page too.
        while (::write(fd, "x", 1) > 0) {
        }
        ::close(fd);
    }
    // Gives the space back.
    void empty() { QFile::remove(file(QStringLiteral(".filler"))); }

    bool remountReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // Names in the folder other than the filler: what a failed save must not leave behind.
    QStringList entries() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

}  // namespace datelark::test
