/*
 * Resolves the XDG base directories from the environment, falling back to the standard defaults
 * under the home folder and /etc/xdg.
 */
#include "platform/xdg_folders.h"

#include <QDir>

namespace datelark {
namespace {

QString absoluteFolderOr(const char* variable, const QString& fallback)
{
    const QString configured = qEnvironmentVariable(variable);
    // Empty or relative values are ignored, as the XDG base directory rules require; accepted ones
    // are cleaned of "." and doubled slashes.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return fallback;
}

}  // namespace

QString userConfigHome()
{
    return absoluteFolderOr("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

QString userDataHome()
{
    return absoluteFolderOr("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
}

QString userStateHome()
{
    return absoluteFolderOr("XDG_STATE_HOME", QDir::homePath() + QStringLiteral("/.local/state"));
}

QStringList systemConfigDirs()
{
    QStringList folders;
    const QStringList configured = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
    for (const QString& folder : configured) {
        if (QDir::isAbsolutePath(folder))
            folders.append(QDir::cleanPath(folder));
    }
    // Relative entries are dropped, and if none remain, /etc/xdg is used.
    if (folders.isEmpty())
        folders.append(QStringLiteral("/etc/xdg"));
    return folders;
}

}  // namespace datelark
