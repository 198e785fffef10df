#include "settings/settings_list.h"

#include "platform/text_file.h"
#include "settings/name_value.h"

namespace datelark {

void SettingsList::load(const QString& path)
{
    m_lines = readTextFile(path).lines;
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
            line = line.left(equals + 1) + value;
            return;
        }
    }
    m_lines.append(key + u'=' + value);
}

int SettingsList::save(const QString& path) const
{
    return writeTextFileAtomically(path, m_lines) ? 0 : -1;
}

}  // namespace datelark
