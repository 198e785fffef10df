// Saving the events file after another program changed it: a three-way merge of lines with the
// file as read for base, this program's lists on one side and the disk on the other.

#include "model/events.h"
#include "model/events_file_sync.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// A group line and event lines, each event in group 1 with period 0.
const QString kGroup = QStringLiteral("g|1|3|Дни рождения|clRed|2|");
const QString kIvan = QStringLiteral("05.03.1980|1|0|Иван||||");
const QString kMaria = QStringLiteral("06.04.1981|1|0|Мария||||");
const QString kPetr = QStringLiteral("07.05.1982|1|0|Пётр||||");
const QString kImported = QStringLiteral("01.01.2000|1|0|Импорт||||");
const QString kAddedHere = QStringLiteral("08.06.1990|1|0|Новое здесь||||");

// Returns the shared pointer held in Events, so a case changes the very object that will be saved;
// nullptr if no description matches.
TReminderEventPtr eventNamed(const QString& description)
{
    for (const auto& e : Events.EventsList) {
        if (e->EventDescription == description)
            return e;
    }
    return nullptr;
}

// A new event in group 1 with the given date and description, the other fields left as
// constructed.
void addEvent(const QString& date, const QString& description)
{
    auto e = std::make_shared<TReminderEvent>();
    e->EventDate = date;
    e->EventGroup = QStringLiteral("1");
    e->EventDescription = description;
    Events.EventsList.push_back(e);
}

// Removes every event with this description, not just the first.
void deleteEvent(const QString& description)
{
    std::erase_if(Events.EventsList, [&](const TReminderEventPtr& e) { return e->EventDescription == description; });
}

// counts holds what the merge took from the disk side: an import there counts as added, while an
// event added here or a change made on both sides counts nothing.
struct MergeCase {
    const char* name;
    std::function<void()> ours;  // what this program does to its lists
    QStringList theirs;          // what another program left on disk
    QStringList expected;
    MergeCounts counts;
};

class EventsFileMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetModel();
        path = dir.filePath(QStringLiteral("events.txt"));
    }
    void TearDown() override { Clock::reset(); }

    QTemporaryDir dir;
    QString path;
};

// MergeCounts is compared field by field, since the test needs equality of all six counts.
bool sameCounts(const MergeCounts& a, const MergeCounts& b)
{
    return a.eventsAdded == b.eventsAdded && a.eventsDeleted == b.eventsDeleted && a.eventsChanged == b.eventsChanged
           && a.groupsAdded == b.groupsAdded && a.groupsDeleted == b.groupsDeleted && a.groupsChanged == b.groupsChanged;
}

}  // namespace

TEST_F(EventsFileMergeTest, ChangesOfBothSidesAreKept)
{
    // The file as loaded, which the merge uses as its base.
    const QStringList base{kIvan, kMaria, kPetr, kGroup};
    const MergeCase cases[] = {
        {"an import elsewhere and an event added here", [] { addEvent(QStringLiteral("08.06.1990"), QStringLiteral("Новое здесь")); },
         {kIvan, kMaria, kPetr, kImported, kGroup},
         {kIvan, kMaria, kPetr, kImported, kAddedHere, kGroup},
         {1, 0, 0, 0, 0, 0}},
        {"an event deleted elsewhere", [] {}, {kIvan, kPetr, kGroup}, {kIvan, kPetr, kGroup}, {0, 1, 0, 0, 0, 0}},
        {"an event deleted here while elsewhere one was added", [] { deleteEvent(QStringLiteral("Пётр")); },
         {kIvan, kMaria, kPetr, kGroup, kImported},
         {kIvan, kMaria, kImported, kGroup},
         {1, 0, 0, 0, 0, 0}},
        {"one event changed on both sides takes this program's version",
         [] { eventNamed(QStringLiteral("Мария"))->Phone = QStringLiteral("9020000000"); },
         {kIvan, QStringLiteral("06.04.1981|1|0|Мария|m@example.ru|||"), kPetr, kGroup},
         {kIvan, QStringLiteral("06.04.1981|1|0|Мария||9020000000||"), kPetr, kGroup},
         {0, 0, 0, 0, 0, 0}},
        {"an event changed elsewhere only", [] {},
         {kIvan, QStringLiteral("06.04.1981|1|0|Мария|||4711|"), kPetr, kGroup},
         {kIvan, QStringLiteral("06.04.1981|1|0|Мария|||4711|"), kPetr, kGroup},
         {0, 0, 1, 0, 0, 0}},
        {"an event changed here and deleted elsewhere stays",
         [] { eventNamed(QStringLiteral("Пётр"))->EventDescription = QStringLiteral("Пётр Петрович"); },
         {kIvan, kMaria, kGroup},
         {kIvan, kMaria, QStringLiteral("07.05.1982|1|0|Пётр Петрович||||"), kGroup},
         {0, 0, 0, 0, 0, 0}},
        {"the same import on both sides is one event", [] { addEvent(QStringLiteral("01.01.2000"), QStringLiteral("Импорт")); },
         {kIvan, kMaria, kPetr, kImported, kGroup},
         {kIvan, kMaria, kPetr, kImported, kGroup},
         {0, 0, 0, 0, 0, 0}},
        {"a group with its event added elsewhere", [] {},
         {kIvan, kMaria, kPetr, kGroup, QStringLiteral("g|2|5|Работа|clBlue|4|"), QStringLiteral("09.09.2009|2|0|Отчёт||||")},
         {kIvan, kMaria, kPetr, QStringLiteral("09.09.2009|2|0|Отчёт||||"), kGroup, QStringLiteral("g|2|5|Работа|clBlue|4|")},
         {1, 0, 0, 1, 0, 0}},
        {"a list sorted here keeps the order of the disk",
         [] {
             // Only the change to Иван is taken from this side; the reversed order is not, because
             // the disk's order wins when merging.
             std::reverse(Events.EventsList.begin(), Events.EventsList.end());
             eventNamed(QStringLiteral("Иван"))->EventPeriod = 7;
         },
         {kIvan, kMaria, kPetr, kImported, kGroup},
         {QStringLiteral("05.03.1980|1|7|Иван||||"), kMaria, kPetr, kImported, kGroup},
         {1, 0, 0, 0, 0, 0}},
        {"a group renamed here and elsewhere an event of it deleted",
         [] { Groups.GroupsList.front()->GroupName = QStringLiteral("Именины"); },
         {kIvan, kPetr, kGroup},
         {kIvan, kPetr, QStringLiteral("g|1|3|Именины|clRed|2|")},
         {0, 1, 0, 0, 0, 0}},
    };
    for (const MergeCase& c : cases) {
        // Each case starts from a fresh model so the lists of the last case do not carry over.
        test::resetModel();
        ASSERT_TRUE(writeTextFileAtomically(path, base));
        ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
        c.ours();
        // Overwriting the file after the load is what makes the next save find a changed file and
        // merge.
        ASSERT_TRUE(writeTextFileAtomically(path, c.theirs));  // another program's save

        ASSERT_EQ(Events.SaveEventsAndGroups(path), 0) << c.name;
        EXPECT_EQ(readTextFile(path).lines, c.expected) << c.name;
        EXPECT_TRUE(lastEventsSave().merged) << c.name;
        EXPECT_TRUE(sameCounts(lastEventsSave().counts, c.counts)) << c.name;
        // The merged lists are the program's lists now, and a second save has nothing to merge.
        ASSERT_EQ(Events.SaveEventsAndGroups(path), 0) << c.name;
        EXPECT_FALSE(lastEventsSave().merged) << c.name;
        EXPECT_EQ(readTextFile(path).lines, c.expected) << c.name;
    }
}

// With the file unchanged since the load there is no merge, and the lists are written in this
// program's order, here reversed.
TEST_F(EventsFileMergeTest, AnUnchangedFileIsWrittenAsThisProgramHoldsIt)
{
    ASSERT_TRUE(writeTextFileAtomically(path, {kIvan, kMaria, kGroup}));
    ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
    std::reverse(Events.EventsList.begin(), Events.EventsList.end());
    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    EXPECT_FALSE(lastEventsSave().merged);
    EXPECT_EQ(readTextFile(path).lines, (QStringList{kMaria, kIvan, kGroup}));
}

// The merge keeps this program's event objects: the same pointer for Иван with its Status, which
// the file does not hold, and adds the imported event as a new object.
TEST_F(EventsFileMergeTest, ObjectsOfThisProgramSurviveTheMerge)
{
    ASSERT_TRUE(writeTextFileAtomically(path, {kIvan, kMaria, kGroup}));
    ASSERT_EQ(Events.LoadEventsAndGroups(path), 0);
    const TReminderEventPtr ivan = eventNamed(QStringLiteral("Иван"));
    ivan->Status = QStringLiteral("В очереди");  // held beyond the file
    ASSERT_TRUE(writeTextFileAtomically(path, {kIvan, kMaria, kImported, kGroup}));
    ASSERT_EQ(Events.SaveEventsAndGroups(path), 0);
    EXPECT_EQ(eventNamed(QStringLiteral("Иван")), ivan);
    EXPECT_EQ(ivan->Status, QStringLiteral("В очереди"));
    EXPECT_NE(eventNamed(QStringLiteral("Импорт")), nullptr);
}

// The notice is a header line and then one line for each nonzero count, each prefixed "0="; zero
// counts are left out.
TEST_F(EventsFileMergeTest, TheNoticeSaysWhatCameFromElsewhere)
{
    EXPECT_EQ(mergeNotice({2, 1, 0, 1, 0, 0}),
              QStringLiteral("0=Файл событий был изменён другой программой; изменения объединены\n"
                             "0=Добавлено событий: 2\n0=Удалено событий: 1\n0=Добавлено групп: 1"));
}

TEST_F(EventsFileMergeTest, AFileThatCouldNotBeReadIsNeverWrittenOver)
{
    // Over the size limit (sparse, so no disk is taken): read as unreadable, not as empty.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize makes a sparse file just over kTextFileSizeLimit without writing data.
        ASSERT_TRUE(file.resize(kTextFileSizeLimit + 1));
    }
    // The load returns -1 and the reason names the size limit, so the file counts as unreadable
    // and not as empty.
    EXPECT_EQ(Events.LoadEventsAndGroups(path), -1);
    EXPECT_EQ(unreadableEventsFileReason(path), QStringLiteral("файл слишком большой (больше 256 МБ)"));
    addEvent(QStringLiteral("01.01.2000"), QStringLiteral("Новое"));
    // The save refuses with -1 and the file keeps its size, though an event was added.
    EXPECT_EQ(Events.SaveEventsAndGroups(path), -1);
    EXPECT_TRUE(lastEventsSave().reason.contains(QStringLiteral("не перезаписывается")));
    EXPECT_EQ(QFileInfo(path).size(), kTextFileSizeLimit + 1);

    // Nor a file that became unreadable after it was read.
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    ASSERT_TRUE(writeTextFileAtomically(other, {kIvan, kGroup}));
    // This file loads fine and only then grows past the limit; the save still refuses to write
    // over it.
    ASSERT_EQ(Events.LoadEventsAndGroups(other), 0);
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(kTextFileSizeLimit + 1));
    }
    EXPECT_EQ(Events.SaveEventsAndGroups(other), -1);
    EXPECT_EQ(QFileInfo(other).size(), kTextFileSizeLimit + 1);
}
