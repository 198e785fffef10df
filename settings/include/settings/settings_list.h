#pragma once

#include <QString>
#include <QStringList>

namespace datelark {

// The Control Center's copy of the settings file: the whole file as lines, so that keys it does
// not know keep their place when it writes the file back.
class SettingsList final {
public:
    // A missing or unreadable file gives an empty list; an unreadable one is never written over.
    void load(const QString& path);
    // Why the file loaded last exists but could not be read (in Russian); empty when it was read.
    QString unreadableReason() const { return m_unreadableReason; }
    QString value(const QString& key) const;
    // Replaces the value of the key's first line, or appends "key=value".
    void setValue(const QString& key, const QString& value);
    // Writes the whole list, replacing the file atomically; the folder is not created.
    // 0, or -1 on failure with the reason in Russian (a file that could not be read is refused).
    int save(const QString& path, QString* reason = nullptr) const;

    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
    QString m_loadedPath;
    QString m_unreadableReason;
};

}  // namespace datelark
