// Group lookups by id and name: the first match wins, and edits of the list in place (a rename,
// an appended or deleted group) are seen by the next lookup.

#include "model/events.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

TReminderGroupPtr group(const QString& id, const QString& name, int period)
{
    auto g = std::make_shared<TReminderGroup>();
    g->GroupId = id;
    g->GroupName = name;
    g->GroupPeriod = period;
    return g;
}

}  // namespace

TEST(GroupLookup, FirstMatchForDuplicateIdsAndNames)
{
    datelark::test::resetModel();
    Groups.GroupsList = {group("1", "Семья", 5), group("2", "Работа", 7), group("1", "Дубль", 9),
                         group("3", "Работа", 11)};
    EXPECT_EQ(Groups.GetGroupName("1"), "Семья");
    EXPECT_EQ(Groups.GetGroupId("Работа"), "2");
    EXPECT_EQ(Groups.GetGroupPeriod("Работа"), 7);
    EXPECT_EQ(Groups.GetGroupName("4"), "");
    EXPECT_EQ(Groups.GetGroupPeriod("нет такой"), 0);
}

TEST(GroupLookup, SeesEditsMadeInPlace)
{
    datelark::test::resetModel();
    Groups.GroupsList = {group("1", "Семья", 5), group("2", "Работа", 7)};
    ASSERT_EQ(Groups.GetGroupId("Работа"), "2");

    Groups.GroupsList[1]->GroupName = "Служба";  // renamed by the group dialog
    EXPECT_EQ(Groups.GetGroupId("Работа"), "");
    EXPECT_EQ(Groups.GetGroupId("Служба"), "2");

    Groups.GroupsList.reserve(16);  // appended without a reallocation the index could notice...
    Groups.GroupsList.push_back(group("3", "Дача", 3));
    EXPECT_EQ(Groups.GetGroupName("3"), "Дача");  // ...its size still tells

    Groups.GroupsList.erase(Groups.GroupsList.begin());
    EXPECT_EQ(Groups.GetGroupName("1"), "");
    EXPECT_EQ(Groups.GetGroupName("2"), "Служба");
    EXPECT_EQ(Groups.IndexOfId("3"), 1);

    Groups.GroupsList[0] = group("7", "Замена", 1);  // replaced in its slot: same size, same storage
    EXPECT_EQ(Groups.GetGroupName("2"), "");
    EXPECT_EQ(Groups.GetGroupName("7"), "Замена");
}

TEST(GroupLookup, ActualEventsWithManyGroups)
{
    datelark::test::resetModel(QDate(2026, 3, 10));
    for (int i = 0; i < 3000; ++i)
        Groups.GroupsList.push_back(group(QString::number(i), QStringLiteral("Группа %1").arg(i), i % 2 ? 3 : 0));
    for (int i = 0; i < 3000; ++i) {
        auto e = std::make_shared<TReminderEvent>();
        e->EventDate = QStringLiteral("12.03.1990");
        e->EventGroup = QString::number(i);
        e->EventDateNum = e->DateConv();
        Events.EventsList.push_back(e);
    }
    isEvent();
    EXPECT_EQ(ActualEvents.EventsList.size(), 1500u);  // the groups with period 3 reach two days ahead
}
