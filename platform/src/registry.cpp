/*
 * Keeps a tree of backslash-separated keys and named values in an INI-style file under the user's
 * config folder, with system-wide files in the XDG config folders filling in what the user's file
 * lacks when reading. Reads go through readWithSystemFiles. Every change goes through modify,
 * which holds an flock on a lock file beside the registry, rereads the current file, applies the
 * change and writes the result atomically. The user and system folders can be overridden for
 * tests, under one shared mutex.
 */
#include "platform/registry.h"

#include "platform/file_lock.h"
#include "platform/text_file.h"
#include "platform/xdg_folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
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
    // A missing or unreadable file reads as an empty tree.
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return {};
    return RegistryTree::parse(QString::fromUtf8(*bytes));
}

bool fail(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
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
        // A test override of the system folders wins; with only the user folder overridden, no
        // system files are read at all.
        if (systemFoldersOverride())
            folders = *systemFoldersOverride();
        else if (!folderOverride().isEmpty())
            return {};
    }
    // The override never holds an empty list, as setSystemFoldersForTesting resets it instead, so
    // an empty list here means the real XDG folders.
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
    // addMissing keeps values already present, so an earlier file wins over later ones and the
    // user's file over all of them.
    for (const QString& path : Registry::systemFilePaths())
        tree.addMissing(readFrom(path));
    return tree;
}

}  // namespace

bool Registry::modify(const std::function<bool(RegistryTree&)>& change, QString* reason)
{
    const QString folder = Registry::folder();
    // Cleared so that an errno left from before is not reported; when mkpath sets none, EACCES is
    // reported.
    errno = 0;
    if (!QDir().mkpath(folder))
        return fail(reason, writeFailureReason(errno != 0 ? errno : EACCES, folder + QStringLiteral("/registry.ini")));
    // flock, not the existence of a lock file: a writer killed while it holds the lock leaves
    // nothing behind that the next one would wait for.
    const FileLock lock(folder + QStringLiteral("/registry.lock"), FileLock::Missing::Create);
    if (!lock.acquired())
        return fail(reason, lock.reason());
    // Reread under the lock, so whatever another writer saved since an earlier read is kept.
    const FileRead current = readFileChecked(filePath());
    // A file we cannot read holds values we would lose by replacing it.
    if (current.exists && !current.bytes)
        return fail(reason, QStringLiteral("не удалось прочитать ") + filePath() + QStringLiteral(": ") + current.reason);
    RegistryTree tree = current.bytes ? RegistryTree::parse(QString::fromUtf8(*current.bytes)) : RegistryTree();
    // A change that returns false has changed nothing: no write, and the call still succeeds.
    if (!change(tree))
        return true;
    return writeBytesAtomically(filePath(), tree.serialize().toUtf8(), reason);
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
    // An empty or separator-only key names no key and is refused.
    if (RegistryTree::normalizedPath(key).isEmpty())
        return false;
    return modify([&](RegistryTree& tree) {
        if (tree.keyExists(key))
            return false;
        tree.createKey(key);
        return true;
    });
}

bool Registry::setValue(const QString& key, const QString& name, const QString& data, QString* reason)
{
    if (RegistryTree::normalizedPath(key).isEmpty())
        return false;
    return modify([&](RegistryTree& tree) {
        // An equal value skips the write.
        if (tree.value(key, name) == data)
            return false;
        tree.setValue(key, name, data);
        return true;
    }, reason);
}

bool Registry::deleteValue(const QString& key, const QString& name)
{
    // Looks at the user's file first, without the lock, so removing something absent writes
    // nothing; a value found only in a system file is left alone and the call still returns true.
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

bool registerInstallationFolder(const QString& folder, QString* reason)
{
    // The folder is stored as the key's default value, whose name is empty.
    return Registry::setValue(installationKey(), QString(), QDir::cleanPath(folder), reason);
}

}  // namespace datelark
