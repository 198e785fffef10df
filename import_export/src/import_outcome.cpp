/*
 * Turns a failed read into a short reason for the user, checked in order: the path is missing, is
 * a directory, is unreadable, or exceeds kTextFileSizeLimit; otherwise a generic reason.
 */
#include "import_export/import_outcome.h"

#include "platform/text_file.h"

#include <QFileInfo>

namespace datelark {

QString unreadableFileReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("файл не найден");
    if (info.isDir())
        return QStringLiteral("это папка, а не файл");
    if (!info.isReadable())
        return QStringLiteral("нет доступа к файлу");
    if (info.size() > kTextFileSizeLimit)
        return QStringLiteral("файл слишком большой");
    return QStringLiteral("файл не удалось прочитать");
}


}  // namespace datelark
