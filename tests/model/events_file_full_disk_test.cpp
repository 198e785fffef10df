// The events file on a real nearly full file system.

#include "model/events.h"
#include "model/events_file_sync.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "small_tmpfs.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace datelark;
using namespace datelark::test;

// Runs with 3 and with 600 events on a 128k tmpfs, and is skipped where such a file system cannot
// be mounted.
TEST(EventsFileFullDisk, ASaveThatDoesNotFitFailsAndLeavesTheOldFile)
{
    // A few events (the dangerous case of a buffered writer) and many.
    for (const int events : {3, 600}) {
        SmallTmpfs disk("128k");
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
        resetModel();
        const QString path = disk.file(QStringLiteral("events.txt"));
        QStringList lines{QStringLiteral("g|1|3|Дни рождения|clRed|2|")};
        for (int i = 0; i < events; ++i)
            lines.append(QStringLiteral("05.03.1980|1|0|Событие %1||||").arg(i));
        ASSERT_TRUE(writeTextFileAtomically(path, lines));
        const QByteArray old = readBytes(path);
        ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
        // A changed description gives the save something new to write after the disk is filled.
        Events.EventsList.front()->EventDescription = QStringLiteral("Изменено");
        disk.fill();

        // The failing save returns -1 with the disk-space reason, leaves the old bytes in place
        // and leaves no other file in the directory.
        EXPECT_EQ(Events.SaveEventsAndGroups(path), -1) << events;
        EXPECT_EQ(lastEventsSave().reason, QStringLiteral("недостаточно места на диске")) << events;
        EXPECT_EQ(readBytes(path), old) << events;
        EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("events.txt")}) << events;

        // Once space is free the same lists save, giving one line per event plus the group line.
        disk.empty();
        EXPECT_EQ(Events.SaveEventsAndGroups(path), 0) << events;
        EXPECT_EQ(readTextFile(path).lines.size(), events + 1) << events;
        Clock::reset();
    }
}
