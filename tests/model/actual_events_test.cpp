/*
 * Checks which loaded events isEvent puts into ActualEvents and with how many days left, plus the
 * group and event lookups of the store. Each test writes its lines into a temporary directory
 * through test::loadLines; SetUp resets the model to 10 March 2026 and TearDown releases the
 * clock. Where order matters a test sorts with mode 0 before calling isEvent.
 */
#include "model/day_number.h"
#include "model/events.h"
#include "platform/clock.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

class ActualEventsTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetModel(QDate(2026, 3, 10)); }
    void TearDown() override { Clock::reset(); }

    // One row per actual event as "description=days left", for example "Новый год у Пети=8".
    QStringList actualDescriptions() const
    {
        QStringList names;
        for (const auto& e : ActualEvents.EventsList)
            names << e->EventDescription + u'=' + QString::number(e->DayBefore);
        return names;
    }

    QTemporaryDir dir;
};

}  // namespace

// On 10 March 2026: group 1's period 7 shows 17 March (7 days) but not 18 March (8). Own period 2
// applies instead of the group's 7, so 12 March (2 days) shows and 13 March (3) does not. With
// zero periods only today shows, also without a known group; the negative period hides even today;
// 9 March falls to next year; "1.3" is not read. The expected list is ordered by days left: 0, 0,
// 2, 7.
TEST_F(ActualEventsTest, WarningPeriodsDecideWhatIsShown)
{
    test::loadLines(dir, {
        QStringLiteral("g|1|7|Неделя|clRed|1|"),
        QStringLiteral("g|2|0|Ноль|clBlue|2|"),
        QStringLiteral("17.03.2000|1|0|group period, 7 days ahead||||"),
        QStringLiteral("18.03.2000|1|0|group period, 8 days ahead||||"),
        QStringLiteral("12.03.2000|1|2|own period 2, 2 days ahead||||"),
        QStringLiteral("13.03.2000|1|2|own period 2, 3 days ahead||||"),
        QStringLiteral("10.03.2000|2|0|zero periods, today||||"),
        QStringLiteral("11.03.2000|2|0|zero periods, tomorrow||||"),
        QStringLiteral("10.03.2000|1|-1|negative period||||"),
        QStringLiteral("10.03.2000|missing|0|no group, today||||"),
        QStringLiteral("09.03.2000|1|0|yesterday: next year||||"),
        QStringLiteral("1.3|1|5|unreadable date||||"),
    });
    Events.SortEvents(0);
    isEvent();
    EXPECT_EQ(actualDescriptions(), (QStringList{
                                        QStringLiteral("zero periods, today=0"),
                                        QStringLiteral("no group, today=0"),
                                        QStringLiteral("own period 2, 2 days ahead=2"),
                                        QStringLiteral("group period, 7 days ahead=7"),
                                    }));
}

// From 28 December 2026 to 5 January 2027 is 3 days to 31 December plus 5, so 8, inside the period
// of 10.
TEST_F(ActualEventsTest, YearWrapCountsDaysIntoJanuary)
{
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 28), QTime(8, 0)));
    test::loadLines(dir, {QStringLiteral("05.01.1990|1|10|Новый год у Пети||||")});
    isEvent();
    EXPECT_EQ(actualDescriptions(), QStringList{QStringLiteral("Новый год у Пети=8")});
}

// Two groups share the name Друзья; name lookups answer for the first (id 1, period 3). The
// group-2 event is therefore judged by period 3, not 9: 8 days ahead is hidden and 2 days ahead
// shown.
TEST_F(ActualEventsTest, GroupPeriodIsFoundThroughTheFirstGroupOfThatName)
{
    test::loadLines(dir, {
        QStringLiteral("g|1|3|Друзья|clRed|1|"),
        QStringLiteral("g|2|9|Друзья|clRed|1|"),
        QStringLiteral("18.03.2000|2|0|second group's event, 8 days ahead||||"),
        QStringLiteral("12.03.2000|2|0|second group's event, 2 days ahead||||"),
    });
    EXPECT_EQ(Groups.GetGroupId(QStringLiteral("Друзья")), QStringLiteral("1"));
    EXPECT_EQ(Groups.GetGroupPeriod(QStringLiteral("Друзья")), 3);
    isEvent();
    EXPECT_EQ(actualDescriptions(), QStringList{QStringLiteral("second group's event, 2 days ahead=2")});
}

// 20 March is 10 days ahead; the largest int period still shows it, and the smallest int period
// hides it, with no wrap in the comparison.
TEST_F(ActualEventsTest, ExtremePeriodsDoNotOverflowIntoActual)
{
    test::loadLines(dir, {
        QStringLiteral("20.03.2000|1|2147483647|huge period||||"),
        QStringLiteral("20.03.2000|1|-2147483648|most negative period||||"),
    });
    isEvent();
    EXPECT_EQ(actualDescriptions(), QStringList{QStringLiteral("huge period=10")});
}

// "$00C08080" is read as hexadecimal colour 0x00C08080. The two Отчёт events differ only in e-mail
// and phone, and IndexOf finds the second at index 0, the first matching event.
TEST_F(ActualEventsTest, LookupsAnswerForTheFirstMatchAndDefaultOtherwise)
{
    test::loadLines(dir, {
        QStringLiteral("g|7|4|Работа|$00C08080|5|"),
        QStringLiteral("01.04.2000|7|0|Отчёт|a@b.ru|9021234567||"),
        QStringLiteral("01.04.2000|7|0|Отчёт|second@b.ru|||"),
        QStringLiteral("02.04.2000|nogroup|0|Сирота||||"),
    });
    const TReminderEvent& first = *Events.EventsList[0];
    EXPECT_EQ(first.GetGroupName(), QStringLiteral("Работа"));
    EXPECT_EQ(first.GetImageIndex(), 5);
    EXPECT_EQ(Groups.GetGroupColor(QStringLiteral("7")), 0x00C08080u);
    EXPECT_EQ(Groups.GroupsList[0]->GetEventsCount(), 2);
    EXPECT_EQ(Events.IndexOfByDescription(QStringLiteral("Отчёт")), 0);
    EXPECT_EQ(Events.IndexOf(*Events.EventsList[1]), 0);

    // An event whose group id matches no group: null group, empty name, image 0, and the group
    // lookups give 0, empty or -1.
    const TReminderEvent& orphan = *Events.EventsList[2];
    EXPECT_EQ(orphan.GetGroup(), nullptr);
    EXPECT_EQ(orphan.GetGroupName(), QString());
    EXPECT_EQ(orphan.GetImageIndex(), 0);
    EXPECT_EQ(Groups.GetGroupColor(QStringLiteral("nogroup")), 0u);
    EXPECT_EQ(Groups.GetGroupPeriod(QStringLiteral("nothing")), 0);
    EXPECT_EQ(Groups.GetGroupId(QStringLiteral("nothing")), QString());
    EXPECT_EQ(Events.IndexOfByDescription(QStringLiteral("nothing")), -1);

    // DeleteEventsOfGroup returns how many events it removed, here both group-7 events, leaving
    // only the orphan.
    EXPECT_EQ(Events.DeleteEventsOfGroup(QStringLiteral("7")), 2);
    ASSERT_EQ(Events.EventsList.size(), 1u);
    EXPECT_EQ(Events.EventsList[0]->EventDescription, QStringLiteral("Сирота"));
}
