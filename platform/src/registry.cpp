#include "platform/registry.h"

#include "platform/text_file.h"
#include "platform/xdg_folders.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <mutex>

namespace datelark {
namespace {

// Never destroyed: a worker thread may still ask while the program exits.
std::mutex& folderMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

QString& folderOverride()
{
    static auto* folder = new QString;
    return *folder;
}

std::optional<QStringList>& systemFoldersOverride()
{
    static auto* folders = new std::optional<QStringList>;
    return *folders;
}

RegistryTree readFrom(const QString& path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return {};
    return RegistryTree::parse(QString::fromUtf8(*bytes));
}

// Reads, changes and writes the file while holding the lock file, so that two programs changing
// different values at the same moment keep both changes.
template <typename Change>
bool modify(Change change)
{
    const QString folder = Registry::folder();
    if (!QDir().mkpath(folder))
        return false;
    QLockFile lock(folder + QStringLiteral("/registry.lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    RegistryTree tree = readFrom(Registry::filePath());
    if (!change(tree))
        return true;
    return Registry::write(tree);
}

}  // namespace

QString Registry::folder()
{
    {
        std::lock_guard lock(folderMutex());
        if (!folderOverride().isEmpty())
            return folderOverride();
    }
    return userConfigHome() + QStringLiteral("/Lumaris");
}

void Registry::setFolderForTesting(const QString& folder)
{
    std::lock_guard lock(folderMutex());
    folderOverride() = folder;
}

QString Registry::filePath()
{
    return folder() + QStringLiteral("/registry.ini");
}

QStringList Registry::systemFilePaths()
{
    QStringList folders;
    {
        std::lock_guard lock(folderMutex());
        if (systemFoldersOverride())
            folders = *systemFoldersOverride();
        else if (!folderOverride().isEmpty())
            return {};
    }
    if (folders.isEmpty()) {
        for (const QString& configFolder : systemConfigDirs())
            folders.append(configFolder + QStringLiteral("/Lumaris"));
    }
    QStringList paths;
    for (const QString& folder : folders)
        paths.append(folder + QStringLiteral("/registry.ini"));
    return paths;
}

void Registry::setSystemFoldersForTesting(const QStringList& folders)
{
    std::lock_guard lock(folderMutex());
    if (folders.isEmpty())
        systemFoldersOverride().reset();
    else
        systemFoldersOverride() = folders;
}

RegistryTree Registry::read()
{
    return readFrom(filePath());
}

namespace {

// The user's file with what the system-wide files add to it, the first folder of $XDG_CONFIG_DIRS
// before the later ones.
RegistryTree readWithSystemFiles()
{
    RegistryTree tree = Registry::read();
    for (const QString& path : Registry::systemFilePaths())
        tree.addMissing(readFrom(path));
    return tree;
}

}  // namespace

bool Registry::write(const RegistryTree& tree)
{
    if (!QDir().mkpath(folder()))
        return false;
    return writeBytesAtomically(filePath(), tree.serialize().toUtf8());
}

std::optional<QString> Registry::value(const QString& key, const QString& name)
{
    return readWithSystemFiles().value(key, name);
}

bool Registry::keyExists(const QString& key)
{
    return readWithSystemFiles().keyExists(key);
}

QStringList Registry::subkeys(const QString& key)
{
    return readWithSystemFiles().subkeys(key);
}

QStringList Registry::valueNames(const QString& key)
{
    return readWithSystemFiles().valueNames(key);
}

bool Registry::createKey(const QString& key)
{
    if (RegistryTree::normalizedPath(key).isEmpty())
        return false;
    return modify([&](RegistryTree& tree) {
        if (tree.keyExists(key))
            return false;
        tree.createKey(key);
        return true;
    });
}

bool Registry::setValue(const QString& key, const QString& name, const QString& data)
{
    if (RegistryTree::normalizedPath(key).isEmpty())
        return false;
    return modify([&](RegistryTree& tree) {
        if (tree.value(key, name) == data)
            return false;
        tree.setValue(key, name, data);
        return true;
    });
}

bool Registry::deleteValue(const QString& key, const QString& name)
{
    if (!read().value(key, name))
        return true;
    return modify([&](RegistryTree& tree) { return tree.deleteValue(key, name); });
}

bool Registry::deleteKeyTree(const QString& key)
{
    if (!read().keyExists(key))
        return true;
    return modify([&](RegistryTree& tree) { return tree.deleteKeyTree(key); });
}

QString installationKey()
{
    return QStringLiteral("Software\\Lumaris\\DLK");
}

bool registerInstallationFolder(const QString& folder)
{
    return Registry::setValue(installationKey(), QString(), QDir::cleanPath(folder));
}

}  // namespace datelark
