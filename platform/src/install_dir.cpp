/*
 * Gives the program's install directory: a folder set through set(), else the executable's folder,
 * else the working directory, in each case without trailing separators. The override is shared by
 * the whole process under one mutex, and an empty override means none.
 */
#include "platform/install_dir.h"

#include <QCoreApplication>
#include <QDir>

#include <mutex>

namespace datelark {
namespace {

// Never destroyed: a worker thread may still ask for a path while the program exits.
std::mutex& overrideMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

QString& overridePath()
{
    static auto* path = new QString;
    return *path;
}

QString withoutTrailingSeparator(QString directory)
{
    // Stops at one character so a root "/" survives; "/opt/dlk//" becomes "/opt/dlk".
    while (directory.size() > 1 && (directory.endsWith(u'/') || directory.endsWith(u'\\')))
        directory.chop(1);
    return directory;
}

}  // namespace

QString InstallDir::path()
{
    {
        std::lock_guard lock(overrideMutex());
        if (!overridePath().isEmpty())
            return overridePath();
    }
    if (QCoreApplication::instance())
        return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
    return withoutTrailingSeparator(QDir::currentPath());
}

void InstallDir::set(const QString& directory)
{
    std::lock_guard lock(overrideMutex());
    overridePath() = withoutTrailingSeparator(QDir::cleanPath(directory));
}

void InstallDir::reset()
{
    std::lock_guard lock(overrideMutex());
    overridePath().clear();
}

QString InstallDir::file(const QString& relativePath)
{
    // file("data\x.ini") gives path() + "/data/x.ini", and a leading slash is not doubled.
    QString relative = relativePath;
    relative.replace(u'\\', u'/');
    if (!relative.startsWith(u'/'))
        relative.prepend(u'/');
    return path() + relative;
}

}  // namespace datelark
