#include "settings/user_files.h"

#include "platform/install_dir.h"
#include "platform/text_file.h"
#include "platform/xdg_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace datelark {
namespace {

const QString kSuiteFolder = QStringLiteral("/datelark");

QString normalizedRelative(QString relativePath)
{
    relativePath.replace(u'\\', u'/');
    if (!relativePath.startsWith(u'/'))
        relativePath.prepend(u'/');
    return relativePath;
}

}  // namespace

bool isSystemInstallation(const QString& installationFolder)
{
    return !installationFolder.isEmpty() && QFileInfo::exists(installationFolder + kSystemInstallationMarker);
}

QString userFilePath(const QString& installationFolder, const QString& relativePath)
{
    const QString relative = normalizedRelative(relativePath);
    if (!isSystemInstallation(installationFolder))
        return installationFolder + relative;
    const qsizetype slash = relative.indexOf(u'/', 1);
    const QString topFolder = slash < 0 ? QString() : relative.mid(1, slash - 1);
    const QString name = relative.mid(slash + 1);
    if (topFolder.compare(QStringLiteral("Config"), Qt::CaseInsensitive) == 0)
        return userConfigHome() + kSuiteFolder + u'/' + name;
    if (topFolder.compare(QStringLiteral("Data"), Qt::CaseInsensitive) == 0)
        return userDataHome() + kSuiteFolder + u'/' + name;
    // Programs and libraries are the installation's own.
    return installationFolder + relative;
}

QString userFile(const QString& installationFolder, const QString& relativePath)
{
    const QString path = userFilePath(installationFolder, relativePath);
    const QString installed = installationFolder + normalizedRelative(relativePath);
    if (path == installed || QFileInfo::exists(path))
        return path;
    // The folder is made even without a default to copy, so that the first save has a place; the
    // files in it are the user's own business (phones, addresses), so only the user may enter it.
    const QString folder = QFileInfo(path).absolutePath();
    const QString base = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(base))
        return path;
    if (!QFileInfo::exists(folder) && !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return path;
    if (const auto defaults = readFileBytes(installed))
        writeBytesAtomically(path, *defaults);
    return path;
}

QString userFile(const QString& relativePath)
{
    return userFile(InstallDir::path(), relativePath);
}

}  // namespace datelark
