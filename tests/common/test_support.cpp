/*
 * Helpers shared by the tests: fixture paths, whole-file byte reading and writing, and resetting
 * and then filling the process-wide Events, Groups and ActualEvents lists, with the clock pinned
 * to noon of a chosen day.
 */
#include "test_support.h"

#include "platform/clock.h"
#include "platform/text_file.h"

#include <QFile>

#include <gtest/gtest.h>

namespace datelark::test {

QString dataFile(const QString& name)
{
    return QStringLiteral(DATELARK_TEST_DATA_DIR "/") + name;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

void resetModel(const QDate& today)
{
    Events.Init();
    Groups.Init();
    ActualEvents.Init();
    Clock::setFixedNow(QDateTime(today, QTime(12, 0)));
}

void loadLines(const QTemporaryDir& dir, const QStringList& lines)
{
    const QString path = dir.filePath(QStringLiteral("events.txt"));
    ASSERT_TRUE(writeTextFileAtomically(path, lines));
    ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
}

}  // namespace datelark::test
