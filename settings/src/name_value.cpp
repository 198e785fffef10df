/*
 * Finds the value of a key in name=value lines, either given as a list or read from a file.
 */
#include "settings/name_value.h"

#include "platform/text_file.h"

namespace datelark {

std::optional<QString> findValue(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // Only the text before the first "=" is compared, so the line "Key=a=b" gives "a=b" for
        // key "key"; lines without "=" are skipped.
        if (QStringView(line).first(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

QString readValue(const QString& path, const QString& key)
{
    return findValue(readTextFile(path).lines, key).value_or(QString());
}

}  // namespace datelark
