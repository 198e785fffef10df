#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace datelark {

// What the suite keeps in the current user's registry on Windows lives on Linux in one per-user
// file, $XDG_CONFIG_HOME/Lumaris/registry.ini (~/.config when the variable is unset), so that the
// desktop gadget can find the installation and a control library can record its registration.
//
// The file holds one section per key, named by the key's full path with "\" between the parts,
// and one line per value, in the form regedit exports: @="default value", "Name"="value", with
// "\" and '"' escaped by "\" and line breaks written as "\n". Key and value names compare without
// regard to letter case, as the registry's do; the case first written is kept.
//
// Every call reads the file anew; every change reads, changes and replaces the file atomically
// through Registry::modify, under an flock(2) on "registry.lock" beside it, so that programs
// changing different values at once lose none of them.
class RegistryTree final {
public:
    // An unnamed value is the key's default value.
    struct Key {
        QString path;                       // as first written
        QMap<QString, QString> values;      // lower-cased name -> value
        QMap<QString, QString> valueNames;  // lower-cased name -> name as first written
    };

    static RegistryTree parse(const QString& text);
    QString serialize() const;

    // "Software/Lumaris\\DLK\\" and "software\\lumaris\\dlk" name the same key; empty for the root.
    static QString normalizedPath(const QString& key);

    bool keyExists(const QString& key) const;
    std::optional<QString> value(const QString& key, const QString& name) const;
    QStringList valueNames(const QString& key) const;
    // Direct subkeys, by their last part.
    QStringList subkeys(const QString& key) const;

    // Creates the key (and its parents) when missing.
    void createKey(const QString& key);
    void setValue(const QString& key, const QString& name, const QString& data);
    // False when there was no such value.
    bool deleteValue(const QString& key, const QString& name);
    // Removes the key with all its subkeys and values; false when the key did not exist.
    bool deleteKeyTree(const QString& key);
    // Takes over the keys and values of the other tree that this one lacks; its own stay.
    void addMissing(const RegistryTree& other);

private:
    Key* find(const QString& key);
    const Key* find(const QString& key) const;

    QMap<QString, Key> keys_;  // lower-cased normalized path -> key
};

// The current user's registry file. Failures to write are reported by result; a missing or
// unreadable file reads as an empty registry, yet is never written over.
//
// The readers below also see the system-wide files, Lumaris/registry.ini in each folder of
// $XDG_CONFIG_DIRS (/etc/xdg): an installation for every user records its folder and its control
// there, as an installer writes HKEY_LOCAL_MACHINE. A value of the user's own file wins; nothing is
// ever written to a system-wide file, and read() and modify() are the user's file alone.
class Registry final {
public:
    // The folder of the file; a test points it at a temporary folder, an empty text restores the
    // user's own. A test that does so sees no system-wide file unless it names its folders too.
    static QString folder();
    static void setFolderForTesting(const QString& folder);
    static QString filePath();
    static QStringList systemFilePaths();
    static void setSystemFoldersForTesting(const QStringList& folders);

    static std::optional<QString> value(const QString& key, const QString& name = {});
    static bool keyExists(const QString& key);
    static QStringList subkeys(const QString& key);
    static QStringList valueNames(const QString& key);

    static bool createKey(const QString& key);
    static bool setValue(const QString& key, const QString& name, const QString& data, QString* reason = nullptr);
    static bool deleteValue(const QString& key, const QString& name);
    static bool deleteKeyTree(const QString& key);

    static RegistryTree read();
    // The one way to change the file: under the lock, the file read anew is given to change,
    // which returns whether it changed anything; the result replaces the file. An existing file
    // that cannot be read is never replaced. False on failure, with the reason in Russian.
    static bool modify(const std::function<bool(RegistryTree&)>& change, QString* reason = nullptr);
};

// The key whose default value names the installation folder, read by the desktop gadget.
QString installationKey();

// Records the given folder (normally the running installation's) as the installation folder.
bool registerInstallationFolder(const QString& folder, QString* reason = nullptr);

}  // namespace datelark
