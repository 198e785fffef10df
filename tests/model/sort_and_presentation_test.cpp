/*
 * Checks that SortEvents(0) orders events by EventDateNum exactly as a stable exchange sort would.
 * It also checks how events and groups become rows through the TReportList interface. A recording
 * list captures each row's caption, sub-items, image index and back-pointer. The fixture loads two
 * groups and four events, one of them in a group that does not exist, and sets two statuses so the
 * icon choice can be checked.
 */
#include "model/events.h"
#include "platform/clock.h"
#include "test_support.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// The order the lists have always had: passes of adjacent exchanges, swapping only strictly
// greater neighbours.
void exchangeSort(std::vector<TReminderEventPtr>& list)
{
    // Only strictly greater neighbours swap, so equal dates keep their input order; matching this
    // result proves SortEvents is stable.
    for (std::size_t pass = 0; pass < list.size(); ++pass) {
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i]->EventDateNum > list[i + 1]->EventDateNum)
                std::swap(list[i], list[i + 1]);
        }
    }
}

// Records rows instead of drawing them, and counts the calls to Clear.
struct RecordingList final : TReportList {
    std::vector<TReportRow> rows;
    int clears = 0;
    void Clear() override
    {
        ++clears;
        rows.clear();
    }
    void AddRow(const TReportRow& row) override { rows.push_back(row); }
};

}  // namespace

TEST(SortEvents, ByDateMatchesTheExchangeSortOnListsWithManyTies)
{
    QRandomGenerator random(20261212);
    for (int round = 0; round < 50; ++round) {
        Events.Init();
        // Up to 299 events on at most 19 distinct days give many ties, where an unstable sort
        // would show.
        const int size = int(random.bounded(1, 300));
        const int distinctDays = int(random.bounded(1, 20));
        for (int i = 0; i < size; ++i) {
            auto e = std::make_shared<TReminderEvent>();
            e->EventDateNum = int(random.bounded(distinctDays));
            e->EventDescription = QString::number(i);
            Events.EventsList.push_back(e);
        }
        std::vector<TReminderEventPtr> expected = Events.EventsList;
        exchangeSort(expected);
        ASSERT_EQ(Events.SortEvents(0), 0);
        ASSERT_EQ(Events.EventsList, expected) << "round " << round;

        const std::vector<TReminderEventPtr> before = Events.EventsList;
        // Reversing the list and then sorting with key 1 checks that a key other than 0 returns 0
        // and leaves the list as it is.
        std::reverse(Events.EventsList.begin(), Events.EventsList.end());
        const std::vector<TReminderEventPtr> reversed = Events.EventsList;
        EXPECT_EQ(Events.SortEvents(1), 0);
        EXPECT_EQ(Events.EventsList, reversed);  // other keys leave the order alone
    }
}

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetModel();
        test::loadLines(dir, {
            QStringLiteral("g|1|3|Дни рождения|clRed|2|"),
            QStringLiteral("g|2|5|Пустая|clBlue|4|"),
            QStringLiteral("05.03.1980|1|0|Иван||||"),
            QStringLiteral("7.3|1|4|Короткая дата||||"),
            QStringLiteral("01.01.2000|3|0|Другая группа||||"),
            QStringLiteral("08.03.1980|1|0|Мама||||"),
        });
        // In file order, index 1 is the "7.3" event and index 3 is "Мама"; index 0 keeps an empty
        // status.
        Events.EventsList[1]->Status = QStringLiteral("В очереди");
        Events.EventsList[3]->Status = QStringLiteral("неизвестно");
    }
    void TearDown() override { Clock::reset(); }
    QTemporaryDir dir;
};

TEST_F(PresentationTest, EventsOfAGroupWithGroupSetStatusIcons)
{
    RecordingList list;
    // Three stale rows are planted; the result has exactly three, and an unknown group later gives
    // none, so the listing clears first.
    list.rows.resize(3);  // left over from an earlier listing
    ASSERT_EQ(Events.ShowEvents2(list, QStringLiteral("1")), 0);
    ASSERT_EQ(list.rows.size(), 3u);
    // The caption drops the year from "05.03.1980" but shows "7.3" as written. The sub-items are
    // the period and the description.
    EXPECT_EQ(list.rows[0].Caption, QStringLiteral("05.03"));
    EXPECT_EQ(list.rows[0].SubItems, (QStringList{QStringLiteral("0"), QStringLiteral("Иван")}));
    // Image 8 goes with an empty status, 9 with "В очереди", and 12 with an unrecognised status.
    EXPECT_EQ(list.rows[0].ImageIndex, 8);
    EXPECT_EQ(list.rows[0].Event, Events.EventsList[0].get());
    EXPECT_EQ(list.rows[1].Caption, QStringLiteral("7.3"));
    EXPECT_EQ(list.rows[1].ImageIndex, 9);
    EXPECT_EQ(list.rows[2].ImageIndex, 12);

    ASSERT_EQ(Events.ShowEvents2(list, QStringLiteral("nobody")), 0);
    EXPECT_TRUE(list.rows.empty());
}

TEST_F(PresentationTest, StatusesOfAGroupWithStatusSetIcons)
{
    RecordingList list;
    ASSERT_EQ(Events.ShowEventsWithStatuses2(list, QStringLiteral("1")), 0);
    ASSERT_EQ(list.rows.size(), 3u);
    // Here the status is the caption and sets the image: 0 for none, 1 for "В очереди" and 4 for
    // an unknown one. The date and description are the sub-items.
    EXPECT_EQ(list.rows[0].Caption, QString());
    EXPECT_EQ(list.rows[0].ImageIndex, 0);
    EXPECT_EQ(list.rows[0].SubItems, (QStringList{QStringLiteral("05.03"), QStringLiteral("Иван")}));
    EXPECT_EQ(list.rows[1].Caption, QStringLiteral("В очереди"));
    EXPECT_EQ(list.rows[1].ImageIndex, 1);
    EXPECT_EQ(list.rows[2].ImageIndex, 4);
}

TEST_F(PresentationTest, GroupsWithTheirEventCounts)
{
    RecordingList list;
    ASSERT_EQ(Groups.ShowGroups(list), 0);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].Caption, QStringLiteral("Дни рождения"));
    EXPECT_EQ(list.rows[0].ImageIndex, 2);
    // The sub-items are the group period and the number of its events. The event in group 3 counts
    // towards no row.
    EXPECT_EQ(list.rows[0].SubItems, (QStringList{QStringLiteral("3"), QStringLiteral("3")}));
    EXPECT_EQ(list.rows[0].Group, Groups.GroupsList[0].get());
    EXPECT_EQ(list.rows[1].SubItems, (QStringList{QStringLiteral("5"), QStringLiteral("0")}));
}
