#pragma once

#include "platform/install_dir.h"
#include "platform/registry.h"
#include "test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace datelark::test {

// An installation directory of a test's own: empty Config and Data folders, the staged transport
// library linked in, and InstallDir pointing at it until it goes. The per-user registry file is
// one of its own as well, so that what the programs remember there (the last day reminders were
// shown) starts empty and never reaches the user's.
class TemporaryInstallation final {
public:
    TemporaryInstallation()
    {
        QDir root(m_dir.path());
        m_ready = m_dir.isValid() && root.mkpath(QStringLiteral("Data")) && root.mkpath(QStringLiteral("Config"))
                  && QFile::link(QStringLiteral(DATELARK_STAGE_DIR "/Dll"), root.filePath(QStringLiteral("Dll")));
        InstallDir::set(m_dir.path());
        Registry::setFolderForTesting(m_dir.path() + QStringLiteral("/registry/Lumaris"));
    }
    ~TemporaryInstallation()
    {
        InstallDir::reset();
        Registry::setFolderForTesting({});
    }
    TemporaryInstallation(const TemporaryInstallation&) = delete;
    TemporaryInstallation& operator=(const TemporaryInstallation&) = delete;

    bool ready() const { return m_ready; }
    // Installation directory + a relative path with a leading "/".
    QString file(const QString& relative) const { return m_dir.path() + relative; }

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

}  // namespace datelark::test
