/*
 * Tests of sortModelList, which sorts a whole list by one column. The direction comes from
 * comparing the keys of the first and last entries: first greater than last sorts ascending,
 * otherwise descending. Entries with equal keys keep their order, so a repeated click reverses the
 * list. A column with no key sorts nothing and returns false. markSortedColumn moves the "*"
 * marker between header captions. The window tests that follow click the headers and check the
 * shown rows, the full shared list and the order written to the file on closing.
 */
#include "control_center_fixture.h"

#include "control_center/list_sort.h"

#include <QHeaderView>
#include <QRandomGenerator>

using namespace datelark;
using namespace datelark::test;

namespace {

// Builds a bare event in group "1". Only the fields used as sort keys are set.
TReminderEventPtr event(int dateNum, int period, const QString& text, const QString& status = {})
{
    auto e = std::make_shared<TReminderEvent>();
    e->EventDateNum = dateNum;
    e->EventPeriod = period;
    e->EventDescription = text;
    e->Status = status;
    e->EventGroup = QStringLiteral("1");
    return e;
}

// Descriptions in list order. The tests compare whole orders through it.
QStringList texts(const TEvents& events)
{
    QStringList list;
    for (const auto& e : events.EventsList)
        list.append(e->EventDescription);
    return list;
}

// The exchange sort of neighbours the lists were once sorted with, as the reference result.
void exchangeSort(std::vector<TReminderEventPtr>& list, bool descending)
{
    const std::size_t n = list.size();
    for (std::size_t pass = 1; pass < n; ++pass) {
        for (std::size_t j = 0; j + 1 < n; ++j) {
            const int a = list[j]->EventPeriod;
            const int b = list[j + 1]->EventPeriod;
            if (descending ? a < b : a > b)
                std::swap(list[j], list[j + 1]);
        }
    }
}

}  // namespace

TEST(ListSort, DirectionComesFromTheEndsOfTheWholeList)
{
    struct Case {
        const char* name;
        SortedList list;
        int column;
        std::vector<TReminderEventPtr> events;
        QStringList expected;
    };
    // Worked cases. Dates 10, 30, 20: first 10 <= last 20, so descending gives 30, 20, 10, that is
    // b, c, a. Text ends "яблоко" (U+044F) > "Яблоко" (U+042F), so ascending by code units: Б, Я,
    // а, я. SMS status ends "Отправлено" > "В очереди", so ascending, with the empty status first.
    const Case cases[] = {
        // first <= last: descending.
        {"date, ends ascending", SortedList::Events, 0,
         {event(10, 0, "a"), event(30, 0, "b"), event(20, 0, "c")}, {"b", "c", "a"}},
        // first > last: ascending.
        {"date, ends descending", SortedList::Events, 0,
         {event(30, 0, "a"), event(10, 0, "b"), event(20, 0, "c")}, {"b", "c", "a"}},
        // Equal ends sort descending; equal keys keep their order.
        {"period, equal ends", SortedList::Events, 1,
         {event(0, 5, "a"), event(0, 9, "b"), event(0, 5, "c"), event(0, 9, "d"), event(0, 5, "e")},
         {"b", "d", "a", "c", "e"}},
        // Texts by UTF-16 code units: capitals (Cyrillic too) before small letters.
        {"text, case-sensitive", SortedList::Events, 2,
         {event(0, 0, "яблоко"), event(0, 0, "Банан"), event(0, 0, "арбуз"), event(0, 0, "Яблоко")},
         {"Банан", "Яблоко", "арбуз", "яблоко"}},
        {"sms status", SortedList::Sms, 0,
         {event(0, 0, "a", "Отправлено"), event(0, 0, "b", ""), event(0, 0, "c", "В очереди")}, {"b", "c", "a"}},
        {"sms date", SortedList::Sms, 1, {event(3, 0, "a"), event(1, 0, "b"), event(2, 0, "c")}, {"b", "c", "a"}},
        {"sms text", SortedList::Sms, 2, {event(0, 0, "b"), event(0, 0, "c"), event(0, 0, "a")}, {"a", "b", "c"}},
        {"one entry", SortedList::Events, 0, {event(1, 0, "a")}, {"a"}},
    };
    for (const Case& c : cases) {
        TEvents events;
        TGroups groups;
        events.EventsList = c.events;
        // Every case has a key, so each call must report that it sorted.
        EXPECT_TRUE(sortModelList(c.list, c.column, events, groups)) << c.name;
        EXPECT_EQ(texts(events), c.expected) << c.name;
    }
}

// Events column 3 and groups column -1 have no key. The call returns false and leaves the order
// untouched.
TEST(ListSort, AColumnWithoutAKeySortsNothing)
{
    TEvents events;
    TGroups groups;
    events.EventsList = {event(2, 0, "a"), event(1, 0, "b")};
    EXPECT_FALSE(sortModelList(SortedList::Events, 3, events, groups));
    EXPECT_FALSE(sortModelList(SortedList::Groups, -1, events, groups));
    EXPECT_EQ(texts(events), (QStringList{"a", "b"}));
}

TEST(ListSort, GroupsSortByNamePeriodAndEventCount)
{
    TEvents events;
    TGroups groups;
    const auto group = [](const char* id, const char* name, int period) {
        auto g = std::make_shared<TReminderGroup>();
        g->GroupId = QString::fromUtf8(id);
        g->GroupName = QString::fromUtf8(name);
        g->GroupPeriod = period;
        return g;
    };
    const auto names = [&groups] {
        QStringList list;
        for (const auto& g : groups.GroupsList)
            list.append(g->GroupName);
        return list;
    };
    groups.GroupsList = {group("1", "Работа", 7), group("2", "Дни рождения", 3), group("3", "Авто", 7)};
    // Gives the groups event counts: group 1 gets 1, group 2 gets 3, group 3 gets 2. Column 2
    // sorts by these counts.
    for (const char* id : {"2", "2", "3", "2", "3", "1"}) {
        events.EventsList.push_back(event(0, 0, "x"));
        events.EventsList.back()->EventGroup = QString::fromUtf8(id);
    }
    ASSERT_TRUE(sortModelList(SortedList::Groups, 2, events, groups));  // counts 1, 3, 2: ends 1 <= 2
    EXPECT_EQ(names(), (QStringList{"Дни рождения", "Авто", "Работа"}));
    ASSERT_TRUE(sortModelList(SortedList::Groups, 0, events, groups));  // Д > Р? no: descending
    EXPECT_EQ(names(), (QStringList{"Работа", "Дни рождения", "Авто"}));
    ASSERT_TRUE(sortModelList(SortedList::Groups, 1, events, groups));  // 7 > 7? no: descending, stable
    EXPECT_EQ(names(), (QStringList{"Работа", "Авто", "Дни рождения"}));
}

// Twenty random lists of 2 to 61 events with periods 0 to 4, so equal keys are frequent. Each
// event's text is its index, so the order of equal entries shows in the comparison.
TEST(ListSort, GivesTheSameOrderAsTheExchangeSort)
{
    // A fixed seed makes every round the same on each run.
    QRandomGenerator random(20161201);
    for (int round = 0; round < 20; ++round) {
        std::vector<TReminderEventPtr> list;
        const int n = 2 + int(random.bounded(60));
        for (int i = 0; i < n; ++i)
            list.push_back(event(0, int(random.bounded(5)), QString::number(i)));
        auto reference = list;
        // Same rule as the code under test: descending unless the last period is below the first.
        exchangeSort(reference, !(list.back()->EventPeriod < list.front()->EventPeriod));
        TEvents events;
        TGroups groups;
        events.EventsList = list;
        ASSERT_TRUE(sortModelList(SortedList::Events, 1, events, groups));
        TEvents expected;
        expected.EventsList = reference;
        EXPECT_EQ(texts(events), texts(expected)) << "round " << round;
    }
}

TEST(ListSort, TheMarkerMovesToTheClickedColumn)
{
    const QStringList captions = {"Дата*", "Период оповещения (дн.)", "Событие"};
    EXPECT_EQ(markSortedColumn(captions, 2), (QStringList{"Дата", "Период оповещения (дн.)", "Событие*"}));
    // Clicking the already-marked column leaves the captions unchanged.
    EXPECT_EQ(markSortedColumn(captions, 0), (QStringList{"Дата*", "Период оповещения (дн.)", "Событие"}));
}

namespace {

// Two groups and four events. Техосмотр alone is in group 200, and Анна and Борис share period 7.
const QStringList kSortable = {
    QStringLiteral("g|100|3|Дни рождения|clRed|0|"),
    QStringLiteral("g|200|5|Авто|clBlue|4|"),
    QStringLiteral("15.05.1990|100|2|Вера||||"),
    QStringLiteral("01.04.1990|200|9|Техосмотр||||"),
    QStringLiteral("20.03.1990|100|7|Анна||||"),
    QStringLiteral("11.11.1990|100|7|Борис||||"),
};

}  // namespace

TEST_F(ControlCenterTest, ClickingAnEventsHeaderSortsAllEventsAndMarksTheColumn)
{
    writeEvents(kSortable);
    TForm1& window = open();
    QHeaderView* header = window.RzListView1->header();
    // Text ends "Вера" <= "Борис"? no: ascending.
    emit header->sectionClicked(2);
    EXPECT_EQ(shownEvents(), (QStringList{"Анна", "Борис", "Вера"}));
    EXPECT_EQ(window.eventsModel()->captions(), (QStringList{"Дата", "Период оповещения (дн.)", "Событие*"}));
    EXPECT_EQ(eventDescriptions(), (QStringList{"Анна", "Борис", "Вера", "Техосмотр"}));
    emit header->sectionClicked(2);  // now first <= last: descending
    EXPECT_EQ(shownEvents(), (QStringList{"Вера", "Борис", "Анна"}));

    // The periods are now 2, 7, 7, 9 for Вера, Борис, Анна, Техосмотр... in the order Техосмотр 9,
    // Вера 2, Борис 7, Анна 7. First 9 > last 7, so ascending, and Борис stays before Анна.
    emit header->sectionClicked(1);  // 9 ... 7 equal? first Техосмотр 9 > last Анна 7: ascending
    EXPECT_EQ(window.eventsModel()->captions(), (QStringList{"Дата", "Период оповещения (дн.)*", "Событие"}));
    EXPECT_EQ(eventDescriptions(), (QStringList{"Вера", "Борис", "Анна", "Техосмотр"}));
    emit header->sectionClicked(0);  // by day number of the next occurrence
    EXPECT_EQ(window.eventsModel()->captions().first(), QStringLiteral("Дата*"));
    // Next occurrences from 10.03.2026: first 15.05 > last 01.04, ascending.
    EXPECT_EQ(shownEvents(), (QStringList{"Анна", "Вера", "Борис"}));

    // The order is the order of the file written at closing.
    answerInOrder({});
    window.close();
    // Events are written first and groups after them, so rows 0 to 3 follow the final date order.
    const QStringList saved = readFile(QStringLiteral("/Data/events.txt"));
    ASSERT_EQ(saved.size(), 6);
    EXPECT_TRUE(saved[0].contains(QStringLiteral("|Анна|"))) << saved.join(u'\n').toStdString();
    EXPECT_TRUE(saved[1].contains(QStringLiteral("|Техосмотр|")));
    EXPECT_TRUE(saved[3].contains(QStringLiteral("|Борис|")));
}

// Sorting the groups reorders the tabs to match. The current tab follows its group rather than its
// index, and the tab tags are renumbered.
TEST_F(ControlCenterTest, ClickingAGroupsHeaderSortsTheGroupsAndTheTabsFollow)
{
    writeEvents(kSortable);
    TForm1& window = open();
    window.RzTabControl1->setCurrentIndex(1);  // "Авто"
    emit window.RzListView2->header()->sectionClicked(0);  // "Дни рождения" > "Авто": ascending
    EXPECT_EQ(shownGroups(), (QStringList{"Авто", "Дни рождения"}));
    EXPECT_EQ(window.groupsModel()->captions(), (QStringList{"Группа*", "Период оповещения", "Количество событий"}));
    EXPECT_EQ(tabCaptions(), (QStringList{"Авто", "Дни рождения"}));
    EXPECT_EQ(window.RzTabControl1->currentIndex(), 0);  // "Авто" is still the current group
    EXPECT_EQ(window.currentGroup()->GroupName, QStringLiteral("Авто"));
    EXPECT_EQ(shownEvents(), QStringList{"Техосмотр"});
    EXPECT_EQ(window.RzTabControl1->tag(1), 1);

    // The counts are Авто 1 and Дни рождения 3. First 1 <= last 3, so descending.
    emit window.RzListView2->header()->sectionClicked(2);  // counts 1 <= 3: descending
    EXPECT_EQ(shownGroups(), (QStringList{"Дни рождения", "Авто"}));
    EXPECT_EQ(column(*window.groupsModel(), 2), (QStringList{"3", "1"}));

    answerInOrder({});
    window.close();
    const QStringList saved = readFile(QStringLiteral("/Data/events.txt"));
    ASSERT_EQ(saved.size(), 6);
    // The groups come after the four events in the file, and they are saved in their final order,
    // 100 before 200.
    EXPECT_TRUE(saved[4].startsWith(QStringLiteral("g|100|"))) << saved.join(u'\n').toStdString();
    EXPECT_TRUE(saved[5].startsWith(QStringLiteral("g|200|")));
}

// The SMS list's column handler reports the sorted column and reorders the shared events list by
// text.
TEST_F(ControlCenterTest, TheSmsListsHeaderSortsTheEventsForTheSmsPage)
{
    writeEvents(kSortable);
    TForm1& window = open();
    int sortedColumn = -1;
    QObject::connect(&window, &TForm1::smsListSorted, [&sortedColumn](int c) { sortedColumn = c; });
    window.RzListView3ColumnClick(2);
    EXPECT_EQ(sortedColumn, 2);
    EXPECT_EQ(eventDescriptions(), (QStringList{"Анна", "Борис", "Вера", "Техосмотр"}));
}
