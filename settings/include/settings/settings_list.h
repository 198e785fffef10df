#pragma once

#include <QString>
#include <QStringList>

namespace datelark {

// The Control Center's copy of the settings file: the whole file as lines, so that keys it does
// not know keep their place when it writes the file back.
class SettingsList final {
public:
    // A missing or unreadable file gives an empty list.
    void load(const QString& path);
    QString value(const QString& key) const;
    // Replaces the value of the key's first line, or appends "key=value".
    void setValue(const QString& key, const QString& value);
    // Writes the whole list, replacing the file atomically; the folder is not created.
    // 0, or -1 on failure.
    int save(const QString& path) const;

    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
};

}  // namespace datelark
