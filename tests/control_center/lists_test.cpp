/*
 * Tests of deleting, moving and context menus on the control-center's event and group lists. Each
 * destructive action asks a question first. The answers are queued with answerInOrder or
 * answerRealBox, where 0 confirms, and MessageBoxSeam::calls() records each question asked. The
 * checks cover where the selection lands after a deletion, the group counts and the tab strip.
 * They also cover the "Без группы" tab, which lists events whose group no longer exists.
 */
#include "control_center_fixture.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

using namespace datelark;
using namespace datelark::test;

namespace {

// Six events: four in group 100, shown on the first tab (Анна, Борис, Вера, Глеб), and two in
// group 200 (Отчёт, Налоги).
const QStringList kTwoGroups = twoGroupsWith({
    QStringLiteral("01.01.1990|100|0|Анна||||"),
    QStringLiteral("02.02.1990|200|0|Отчёт||||"),
    QStringLiteral("03.03.1990|100|0|Борис||||"),
    QStringLiteral("04.04.1990|100|0|Вера||||"),
    QStringLiteral("05.05.1990|200|0|Налоги||||"),
    QStringLiteral("06.06.1990|100|0|Глеб||||"),
});

// Drops event rows on the events page's tab strip at the middle of tab i (or at a point).
void dropOnTab(TForm1& window, const QPoint& point)
{
    QMimeData data;
    // The payload uses the event list's own MIME type, so the tab strip takes it as dragged rows.
    data.setData(ReportListModel::mimeType(), "0,");
    // A drag-enter is sent before the drop, as a real drag would send it.
    QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.RzTabControl1, &enter);
    QDropEvent drop(QPointF(point), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.RzTabControl1, &drop);
    // The move is asked about once the drag has ended.
    QApplication::processEvents();
}

// The centre of tab i's rectangle, so the drop lands on that tab.
QPoint tabCentre(TForm1& window, int i)
{
    return window.RzTabControl1->tabRect(i).center();
}

}  // namespace

// Positions 1 and 2 (Борис, Вера) are deleted from the full list. Position 1 then holds Глеб, and
// he is selected. Each group keeps 2 events.
TEST_F(ControlCenterTest, DeletingEventsAsksAndSelectsTheRowAtTheSamePlace)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    ASSERT_EQ(shownEvents(), (QStringList{"Анна", "Борис", "Вера", "Глеб"}));
    window.RzListView1->selectPosition(1);
    window.RzListView1->selectionModel()->select(window.eventsModel()->index(2, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QString question;
    answerRealBox(0, &question);
    window.RzButton3->click();
    EXPECT_EQ(question, QStringLiteral("Удалить отмеченные события?"));
    EXPECT_TRUE(pollsFired());
    EXPECT_EQ(shownEvents(), (QStringList{"Анна", "Глеб"}));
    EXPECT_EQ(eventDescriptions(), (QStringList{"Анна", "Отчёт", "Налоги", "Глеб"}));
    // The current row was Борис (position 1): the row now there is selected.
    EXPECT_EQ(window.RzListView1->selectedPositions(), QList<int>{1});
    EXPECT_EQ(column(*window.groupsModel(), 2), (QStringList{"2", "2"}));
    // The recounted group list selects nothing by itself.
    EXPECT_FALSE(window.RzListView2->hasSelectedRow());
    EXPECT_FALSE(window.RzButton6->isEnabled());
}

// Deleting the last row (3) selects the new last row, position 2. Deleting all rows leaves no
// selection and disables the delete button.
TEST_F(ControlCenterTest, DeletingTheLastRowsSelectsTheNewLastAndDeletingAllLeavesNoSelection)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    answerInOrder({0, 0});
    window.RzListView1->selectPosition(3);
    window.DeleteEventsClick();
    EXPECT_EQ(shownEvents(), (QStringList{"Анна", "Борис", "Вера"}));
    EXPECT_EQ(window.RzListView1->selectedPositions(), QList<int>{2});

    window.RzListView1->selectAll();
    window.DeleteEventsClick();
    EXPECT_TRUE(shownEvents().isEmpty());
    EXPECT_FALSE(window.RzListView1->hasSelectedRow());
    EXPECT_FALSE(window.RzButton3->isEnabled());
    EXPECT_EQ(eventDescriptions(), (QStringList{"Отчёт", "Налоги"}));
    EXPECT_EQ(MessageBoxSeam::calls().size(), 2);
}

// With nothing selected, no question is asked. Answer 1 declines, so the list keeps all six
// events.
TEST_F(ControlCenterTest, AnsweringNoOrHavingNoSelectionDeletesNothing)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    answerInOrder({1});
    window.DeleteEventsClick();  // nothing selected: no question
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
    window.RzListView1->selectPosition(0);
    window.DeleteEventsClick();
    EXPECT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls()[0].T, 1);
    EXPECT_EQ(MessageBoxSeam::calls()[0].BT, 1);
    EXPECT_EQ(Events.EventsList.size(), 6u);
    EXPECT_EQ(shownEvents().size(), 4);
}

// The popup enables its edit and delete items only while rows are selected. Ctrl+A selects every
// row, and Delete on the list goes through the same confirmed deletion.
TEST_F(ControlCenterTest, TheListKeysAndContextMenusReachTheHandlers)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    answerInOrder({0});
    window.PopupMenu1Popup(QPoint(5, 5));
    EXPECT_TRUE(window.PopupAddEvent->isEnabled());
    EXPECT_FALSE(window.PopupEditEvent->isEnabled());
    EXPECT_FALSE(window.PopupDeleteEvents->isEnabled());
    window.PopupMenu1->close();

    window.RzListView1->setFocus();
    QTest::keyClick(window.RzListView1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.RzListView1->selectedPositions().size(), 4);
    window.PopupMenu1Popup(QPoint(5, 5));
    EXPECT_TRUE(window.PopupEditEvent->isEnabled());
    EXPECT_TRUE(window.PopupDeleteEvents->isEnabled());
    window.PopupMenu1->close();

    window.RzListView1->selectPosition(0);
    QTest::keyClick(window.RzListView1, Qt::Key_Delete);
    EXPECT_EQ(shownEvents(), (QStringList{"Борис", "Вера", "Глеб"}));

    window.RzListView2->setFocus();
    QTest::keyClick(window.RzListView2, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.RzListView2->selectedPositions(), (QList<int>{0, 1}));
    window.PopupMenu2Popup(QPoint(5, 5));
    EXPECT_TRUE(window.PopupDeleteGroups->isEnabled());
    window.PopupMenu2->close();
}

// Two questions: first whether to delete the group, then whether to delete its events. Two
// confirms remove group 100 with its four events. The remaining group gets tag 0 and is selected.
TEST_F(ControlCenterTest, DeletingAGroupWithItsEvents)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    window.NavigationClick(TForm1::GroupsPage);
    window.RzListView2->selectPosition(0);
    answerInOrder({0, 0});
    window.DeleteGroupsClick();
    ASSERT_EQ(MessageBoxSeam::calls().size(), 2);
    EXPECT_EQ(MessageBoxSeam::calls()[0].Txt, QStringLiteral("0=Удалить отмеченные группы?"));
    EXPECT_EQ(MessageBoxSeam::calls()[1].Txt, QStringLiteral("0=Удалить события, входящие в группу?"));
    EXPECT_EQ(shownGroups(), QStringList{"Работа"});
    EXPECT_EQ(tabCaptions(), QStringList{"Работа"});
    EXPECT_EQ(window.RzTabControl1->tag(0), 0);
    EXPECT_EQ(eventDescriptions(), (QStringList{"Отчёт", "Налоги"}));
    EXPECT_EQ(shownEvents(), (QStringList{"Отчёт", "Налоги"}));
    EXPECT_EQ(window.RzListView2->selectedPositions(), QList<int>{0});
}

// "Работа" is made current before the deletion and stays current afterwards. The second answer, 1,
// keeps the deleted group's events, which then show on the no-group tab.
TEST_F(ControlCenterTest, AGroupDeletedWithoutItsEventsLeavesThemUnderNoGroup)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    window.RzTabControl1->setCurrentIndex(1);
    window.RzListView2->selectPosition(0);
    answerInOrder({0, 1});
    window.DeleteGroupsClick();
    EXPECT_EQ(shownGroups(), QStringList{"Работа"});
    EXPECT_EQ(tabCaptions(), (QStringList{"Работа", "Без группы"}));
    EXPECT_EQ(window.RzTabControl1->tag(0), 0);
    EXPECT_EQ(window.RzTabControl1->tag(1), GroupTabBar::kNoGroupTag);
    // The events keep the id of their deleted group.
    EXPECT_EQ(eventDescriptions().size(), 6);
    EXPECT_EQ(Events.EventsList[0]->EventGroup, QStringLiteral("100"));
    EXPECT_EQ(shownEvents(), (QStringList{"Отчёт", "Налоги"}));  // "Работа" stays current

    window.RzTabControl1->setCurrentIndex(1);
    EXPECT_EQ(shownEvents(), (QStringList{"Анна", "Борис", "Вера", "Глеб"}));
    // The no-group tab has no group position, hence -1.
    EXPECT_EQ(window.currentGroupPosition(), -1);
    EXPECT_TRUE(window.noGroupTabShown());
    // Sorting the groups keeps this tab current.
    emit window.RzListView2->header()->sectionClicked(1);
    EXPECT_TRUE(window.noGroupTabShown());
    EXPECT_EQ(shownEvents(), (QStringList{"Анна", "Борис", "Вера", "Глеб"}));

    // Dragged onto a real tab they get that group, and the tab goes once it is empty.
    window.RzListView1->selectAll();
    answerInOrder({0});
    dropOnTab(window, tabCentre(window, 0));
    EXPECT_EQ(tabCaptions(), QStringList{"Работа"});
    EXPECT_EQ(Events.EventsList[0]->EventGroup, QStringLiteral("200"));
    EXPECT_EQ(shownEvents().size(), 6);
    EXPECT_EQ(column(*window.groupsModel(), 2), QStringList{"6"});
}

// Both groups are selected. One question covers the deletion, then one question per group, from
// the last: "Работа" answers 1 and keeps its events, "Дни рождения" answers 0 and loses its own.
TEST_F(ControlCenterTest, DeletingEveryGroupAsksForEachFromTheLast)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    window.RzListView2->selectAll();
    answerInOrder({0, 1, 0});
    window.DeleteGroupsClick();
    ASSERT_EQ(MessageBoxSeam::calls().size(), 3);
    EXPECT_TRUE(Groups.GroupsList.empty());
    // "Работа" (last) kept its events, "Дни рождения" lost its own.
    EXPECT_EQ(eventDescriptions(), (QStringList{"Отчёт", "Налоги"}));
    EXPECT_EQ(tabCaptions(), QStringList{"Без группы"});
    EXPECT_EQ(shownEvents(), (QStringList{"Отчёт", "Налоги"}));
    EXPECT_FALSE(window.RzListView2->hasSelectedRow());
}

// The window is shown and exposed so the tab strip is laid out before drops are placed at tab
// centres.
TEST_F(ControlCenterTest, DraggingRowsOntoAnotherTabMovesThemAfterTheQuestion)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.RzListView1->selectPosition(1);
    window.RzListView1->selectionModel()->select(window.eventsModel()->index(3, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QString question;
    answerRealBox(0, &question);
    // Борис and Глеб move to group 200. The counts become 2 and 4, and the "Работа" tab lists its
    // events in file order.
    dropOnTab(window, tabCentre(window, 1));
    EXPECT_EQ(question, QStringLiteral("Переместить выбранные события в другую группу?"));
    EXPECT_TRUE(pollsFired());
    EXPECT_EQ(shownEvents(), (QStringList{"Анна", "Вера"}));
    EXPECT_EQ(column(*window.groupsModel(), 2), (QStringList{"2", "4"}));
    window.RzTabControl1->setCurrentIndex(1);
    EXPECT_EQ(shownEvents(), (QStringList{"Отчёт", "Борис", "Налоги", "Глеб"}));
}

TEST_F(ControlCenterTest, DraggingOntoTheSameTabOrAnsweringNoMovesNothing)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.RzListView1->selectPosition(0);
    answerInOrder({1});
    // A drop on the current tab, or beside every tab, asks nothing. Only the drop on the other tab
    // asks, and answer 1 leaves the events where they were.
    dropOnTab(window, tabCentre(window, 0));
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
    dropOnTab(window, QPoint(window.RzTabControl1->width() - 2, 2));  // beside every tab
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
    dropOnTab(window, tabCentre(window, 1));
    EXPECT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(shownEvents().size(), 4);
    EXPECT_EQ(Events.EventsList[0]->EventGroup, QStringLiteral("100"));
}

TEST_F(ControlCenterTest, TheContextMenuMovesAndSortsWithoutAMouse)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    window.RzListView1->selectPosition(0);
    window.PopupMenu1Popup(QPoint(5, 5));
    // The move submenu is rebuilt when the popup opens. It has one action per group tab other than
    // the current one.
    const QList<QAction*> targets = window.PopupMoveEvents->actions();
    ASSERT_EQ(targets.size(), 1);  // every group tab but the current one
    EXPECT_EQ(targets[0]->text(), QStringLiteral("Работа"));
    window.PopupMenu1->close();
    answerInOrder({0});
    targets[0]->trigger();
    EXPECT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(shownEvents(), (QStringList{"Борис", "Вера", "Глеб"}));
    EXPECT_EQ(Events.EventsList[0]->EventGroup, QStringLiteral("200"));

    // The sort submenu has one action per events column, and it applies the same header marker as
    // a header click.
    const QList<QAction*> sorts = window.PopupSortEvents->actions();
    ASSERT_EQ(sorts.size(), 3);
    EXPECT_EQ(sorts[2]->text(), QStringLiteral("Событие"));
    sorts[2]->trigger();
    EXPECT_EQ(window.eventsModel()->captions().at(2), QStringLiteral("Событие*"));
    EXPECT_EQ(window.PopupSortGroups->actions().size(), 3);
}
