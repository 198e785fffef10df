/*
 * Prints the installation folder and the paths of this user's events and settings files. The
 * options are taken from the arguments first, and any parse error or leftover argument becomes a
 * usage error before anything is printed. A given --dir replaces the installation folder through
 * InstallDir::set before InstallDir::path is read.
 */
#include "command.h"

#include "platform/install_dir.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"

namespace datelark::companion {
namespace {

const QString kPathsUsage = QStringLiteral(
    "usage: datelark paths [--dir INSTALLDIR]\n"
    "Prints the installation folder and where this user's events and settings files are: inside the\n"
    "installation, or, for a system installation, in $XDG_DATA_HOME/datelark and\n"
    "$XDG_CONFIG_HOME/datelark.\n");

}  // namespace

int runPaths(Arguments arguments)
{
    if (arguments.takeFlag(QStringLiteral("--help"))) {
        print(stdout, kPathsUsage);
        return kOk;
    }
    bool hasDir = false;
    const QString dir = arguments.takeValue(QStringLiteral("--dir"), hasDir);
    if (!arguments.error().isEmpty())
        return usageError(arguments.error(), kPathsUsage);
    if (!arguments.rest().isEmpty())
        return usageError(QStringLiteral("unexpected argument: ") + arguments.rest().first(), kPathsUsage);
    // Set before path() is read, so both printed file paths are derived from the given folder and
    // not from the default one.
    if (hasDir)
        InstallDir::set(dir);
    const QString folder = InstallDir::path();
    // Only says where the files are: nothing is created by asking.
    print(stdout, QStringLiteral("installation: ") + folder + u'\n'
                      + QStringLiteral("events: ") + userFilePath(folder, kEventsFile) + u'\n'
                      + QStringLiteral("settings: ") + userFilePath(folder, kSettingsFile) + u'\n');
    return kOk;
}

}  // namespace datelark::companion
