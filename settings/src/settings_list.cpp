/*
 * Keeps the settings file as its lines: load records the path and any read failure, value and
 * setValue match keys as findValue does, and save writes the lines back atomically unless they
 * came from an existing file that could not be read.
 */
#include "settings/settings_list.h"

#include "platform/text_file.h"
#include "settings/name_value.h"

namespace datelark {

void SettingsList::load(const QString& path)
{
    const FileRead read = readFileChecked(path);
    m_loadedPath = path;
    // A reason is kept only for a file that exists yet gave no bytes; a missing file loads as an
    // empty list and may be written.
    m_unreadableReason = read.exists && !read.bytes ? read.reason : QString();
    m_lines = read.bytes ? splitLines(decodeText(*read.bytes)) : QStringList();
}

QString SettingsList::value(const QString& key) const
{
    return findValue(m_lines, key).value_or(QString());
}

void SettingsList::setValue(const QString& key, const QString& value)
{
    for (QString& line : m_lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && QStringView(line).first(equals).compare(key, Qt::CaseInsensitive) == 0) {
            // Everything up to and including the "=" stays, so the key keeps its own letter case.
            line = line.left(equals + 1) + value;
            return;
        }
    }
    m_lines.append(key + u'=' + value);
}

int SettingsList::save(const QString& path, QString* reason) const
{
    // Only the path loaded from is refused; the same list saved to another path goes ahead.
    if (path == m_loadedPath && !m_unreadableReason.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("файл не удалось прочитать (") + m_unreadableReason
                      + QStringLiteral("), поэтому он не перезаписывается");
        return -1;
    }
    return writeTextFileAtomically(path, m_lines, reason) ? 0 : -1;
}

}  // namespace datelark
