/*
 * Records a folder as the suite's installation folder in the per-user registry file. With no
 * argument the folder is InstallDir::path(). One argument is made absolute against the current
 * directory, and more than one is a usage error naming the second. The folder must already exist
 * as a directory before registerInstallationFolder is called. A failed write prints the registry
 * file path and the reason, and returns kFindings rather than a usage error.
 */
#include "command.h"

#include "platform/install_dir.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>

namespace datelark::companion {
namespace {

const QString kRegisterUsage = QStringLiteral(
    "usage: datelark register [FOLDER]\n"
    "Records FOLDER (default: the installation this program lies in) as the suite's installation\n"
    "folder in the per-user registry file, $XDG_CONFIG_HOME/Lumaris/registry.ini, where the desktop\n"
    "gadget looks for it.\n");

}  // namespace

int runRegister(Arguments arguments)
{
    if (arguments.takeFlag(QStringLiteral("--help"))) {
        print(stdout, kRegisterUsage);
        return kOk;
    }
    if (arguments.rest().size() > 1)
        return usageError(QStringLiteral("unexpected argument: ") + arguments.rest().at(1), kRegisterUsage);
    const QString folder = arguments.rest().isEmpty() ? InstallDir::path()
                                                      : QFileInfo(arguments.rest().first()).absoluteFilePath();
    if (!QFileInfo(folder).isDir())
        return usageError(QStringLiteral("not a folder: ") + folder, kRegisterUsage);
    QString reason;
    if (!registerInstallationFolder(folder, &reason)) {
        print(stderr, QStringLiteral("datelark: could not write ") + Registry::filePath() + QStringLiteral(": ") + reason
                          + u'\n');
        return kFindings;
    }
    // cleanPath drops a trailing slash and resolves "." and "..", so "/opt/dl/" prints as
    // "/opt/dl".
    print(stdout, QDir::cleanPath(folder) + u'\n');
    return kOk;
}

}  // namespace datelark::companion
