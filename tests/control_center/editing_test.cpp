/*
 * Tests of the add and edit dialogs that the control-center window opens for events and groups.
 * Each test writes an events file and opens the window. It queues a callback with whenDialogOpens,
 * then fires the command that opens the dialog. Last it checks the window's lists, tabs and group
 * counts, and the shared Events and Groups data. The callback has to be queued before the click,
 * because the click runs the dialog modally and returns only after the callback pressed the
 * dialog's button.
 */
#include "control_center_fixture.h"

#include "cc_editing/event_form.h"
#include "cc_editing/group_form.h"

#include <QAction>
#include <QComboBox>
#include "cc_editing/date_field.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

using namespace datelark;
using namespace datelark::test;

namespace {

// Three events: Анна and Борис in group 100, Отчёт in group 200. The other tests show group 100 as
// "Дни рождения" and group 200 as "Работа", so the first tab lists Анна and Борис.
const QStringList kTwoGroups = twoGroupsWith({
    QStringLiteral("01.01.1990|100|0|Анна||||"),
    QStringLiteral("02.02.1990|200|0|Отчёт||||"),
    QStringLiteral("03.03.1990|100|0|Борис||||"),
});

}  // namespace

// Adds a typed wrapper over the fixture's modal hook, so each test can fill in the fields of the
// dialog it expects.
class ControlCenterEditingTest : public ControlCenterTest {
protected:
    // Runs act on the dialog once it is open, after the main window's polls fired inside it.
    template <typename Dialog>
    void whenDialogOpens(std::function<void(Dialog&)> act)
    {
        whenModalOpens([this, act](QWidget* modal) {
            auto* dialog = qobject_cast<Dialog*>(modal);
            // If another window opened, the failure is recorded and that window is closed.
            // Otherwise its modal loop would never end and the test would hang.
            if (!dialog) {
                ADD_FAILURE() << "another window opened: " << modal->metaObject()->className();
                modal->close();
                return;
            }
            letPollsFire();
            act(*dialog);
        });
    }
};

// A new event takes the first group offered, the one of the current tab (100). That makes the
// group counts 3 and 1, and the new row shows its date as day and month.
TEST_F(ControlCenterEditingTest, AnEventAddedInTheDialogJoinsTheListOfItsGroup)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    // Preset answer for any message box shown while the dialog is saved.
    MessageBoxSeam::answerAlways(1);
    QString mode;
    whenDialogOpens<TForm2>([&](TForm2& dialog) {
        mode = dialog.editMode();
        EXPECT_EQ(dialog.RzImageComboBox1->currentIndex(), 0);  // the current tab's group
        dialog.RzDateTimeEdit1->setDate(QDate(1995, 7, 14));
        dialog.RzMemo1->setPlainText(QStringLiteral("Виктор"));
        dialog.RzButton1->click();
    });
    window.RzButton1->click();
    EXPECT_EQ(mode, QStringLiteral("a"));
    EXPECT_TRUE(pollsFired());
    EXPECT_EQ(shownEvents(), (QStringList{"Анна", "Борис", "Виктор"}));
    EXPECT_EQ(column(*window.eventsModel(), 0).last(), QStringLiteral("14.07"));
    EXPECT_EQ(Events.EventsList.back()->EventGroup, QStringLiteral("100"));
    EXPECT_EQ(column(*window.groupsModel(), 2), (QStringList{"3", "1"}));
    // Focus is only checked when the window is active, since an inactive window holds no focus.
    EXPECT_TRUE(window.RzListView1->hasFocus() || !window.isActiveWindow());
}

// Five routes to the add dialogs, two menu items, a popup item and Insert on each list. Each is
// counted through the dialogOpened signal.
TEST_F(ControlCenterEditingTest, TheAddCommandsOfTheMenuAndTheKeysOpenTheDialog)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    QStringList opened;
    QObject::connect(&window, &TForm1::dialogOpened, [&opened](QDialog* d) {
        opened.append(QString::fromLatin1(d->metaObject()->className()));
        // A zero-delay reject lets the dialog start its modal loop and then closes it, so the next
        // command can run.
        QTimer::singleShot(0, d, &QDialog::reject);
    });
    window.AddEventMenuItem->trigger();
    window.PopupAddEvent->trigger();
    QTest::keyClick(window.RzListView1, Qt::Key_Insert);
    window.AddGroupMenuItem->trigger();
    QTest::keyClick(window.RzListView2, Qt::Key_Insert);
    EXPECT_EQ(opened, (QStringList{"TForm2", "TForm2", "TForm2", "TGroupAForm", "TGroupAForm"}));
    // Without a selected row the edit commands open nothing.
    window.EditEventClick();
    QTest::keyClick(window.RzListView1, Qt::Key_Space);
    window.EditGroupClick();
    EXPECT_EQ(opened.size(), 5);
    EXPECT_EQ(Events.EventsList.size(), 3u);  // cancelled dialogs change nothing
}

// Position 1 on the first tab is Борис, who is third in file order, hence EventsList[2]. Space
// opens the dialog in edit mode, and the row keeps its place and selection.
TEST_F(ControlCenterEditingTest, EditingAnEventUpdatesItsRowInPlace)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    window.RzListView1->selectPosition(1);
    window.RzListView1->setFocus();
    QString mode;
    whenDialogOpens<TForm2>([&](TForm2& dialog) {
        mode = dialog.editMode();
        EXPECT_EQ(dialog.RzMemo1->toPlainText(), QStringLiteral("Борис"));
        dialog.RzMemo1->setPlainText(QStringLiteral("Борис Петрович"));
        // The period combo box is set through its text. The new value shows in column 1.
        dialog.RzComboBox1->setCurrentText(QStringLiteral("7"));
        dialog.RzButton1->click();
    });
    QTest::keyClick(window.RzListView1, Qt::Key_Space);
    EXPECT_EQ(mode, QStringLiteral("e"));
    EXPECT_EQ(shownEvents(), (QStringList{"Анна", "Борис Петрович"}));
    EXPECT_EQ(column(*window.eventsModel(), 1).last(), QStringLiteral("7"));
    EXPECT_EQ(Events.EventsList[2]->EventDescription, QStringLiteral("Борис Петрович"));
    EXPECT_EQ(window.RzListView1->selectedPositions(), QList<int>{1});
}

// Combo index 1 is group 200. The event leaves the group 100 list, and the counts go from 2 and 1
// to 1 and 2.
TEST_F(ControlCenterEditingTest, AnEventMovedToAnotherGroupInTheDialogLeavesTheList)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    window.RzListView1->selectPosition(0);
    whenDialogOpens<TForm2>([&](TForm2& dialog) {
        dialog.RzImageComboBox1->setCurrentIndex(1);
        dialog.RzButton1->click();
    });
    // A double-click on the row opens the edit dialog, just as the Space key does.
    emit window.RzListView1->doubleClicked(window.eventsModel()->index(0, 0));
    EXPECT_EQ(shownEvents(), QStringList{"Борис"});
    EXPECT_EQ(Events.EventsList[0]->EventGroup, QStringLiteral("200"));
    EXPECT_EQ(column(*window.groupsModel(), 2), (QStringList{"1", "2"}));
}

// Anna's group 100 has no group line in this file, so she shows on the extra "Без группы" tab.
TEST_F(ControlCenterEditingTest, AnEventWithoutGroupGivenOneLeavesTheNoGroupTab)
{
    writeEvents({QStringLiteral("g|200|5|Работа|clBlue|4|"), QStringLiteral("01.01.1990|100|0|Анна||||")});
    TForm1& window = open();
    ASSERT_EQ(tabCaptions(), (QStringList{"Работа", "Без группы"}));
    window.RzTabControl1->setCurrentIndex(1);
    window.RzListView1->selectPosition(0);
    // "Готово" alone keeps the event where it was.
    whenDialogOpens<TForm2>([&](TForm2& dialog) { dialog.RzButton1->click(); });
    window.EditEventClick();
    EXPECT_EQ(Events.EventsList[0]->EventGroup, QStringLiteral("100"));
    EXPECT_EQ(tabCaptions(), (QStringList{"Работа", "Без группы"}));
    EXPECT_EQ(shownEvents(), QStringList{"Анна"});
    // A group picked in the dialog takes it.
    window.RzListView1->selectPosition(0);
    whenDialogOpens<TForm2>([&](TForm2& dialog) {
        dialog.RzImageComboBox1->setCurrentIndex(0);
        dialog.RzButton1->click();
    });
    window.EditEventClick();
    EXPECT_EQ(Events.EventsList[0]->EventGroup, QStringLiteral("200"));
    // Once its last event got a group, the "Без группы" tab disappears.
    EXPECT_EQ(tabCaptions(), QStringList{"Работа"});
    EXPECT_EQ(shownEvents(), QStringList{"Анна"});
}

// RzButton4 on the groups page opens the add dialog. The new group is appended after "Работа".
TEST_F(ControlCenterEditingTest, AGroupAddedInTheDialogGetsATabBeforeTheNoGroupTab)
{
    writeEvents({QStringLiteral("g|200|5|Работа|clBlue|4|"), QStringLiteral("01.01.1990|100|0|Анна||||")});
    TForm1& window = open();
    window.NavigationGroups->click();
    MessageBoxSeam::answerAlways(1);
    whenDialogOpens<TGroupAForm>([&](TGroupAForm& dialog) {
        EXPECT_EQ(dialog.editMode(), QStringLiteral("a"));
        dialog.RzEdit1->setText(QStringLiteral("Семья"));
        dialog.RzImageComboBox1->setCurrentIndex(3);
        dialog.RzButton1->click();
    });
    window.RzButton4->click();
    EXPECT_EQ(shownGroups(), (QStringList{"Работа", "Семья"}));
    EXPECT_EQ(tabCaptions(), (QStringList{"Работа", "Семья", "Без группы"}));
    // Tab tags hold group positions, and the no-group tab carries the reserved tag.
    EXPECT_EQ(window.RzTabControl1->tag(1), 1);
    EXPECT_EQ(window.RzTabControl1->tag(2), GroupTabBar::kNoGroupTag);
    EXPECT_EQ(Groups.GroupsList[1]->ImageIndex, 3);
}

// RzButton5 edits the selected group, position 1 ("Работа"). The new name reaches both the list
// row and the tab, the period shows in column 1, and the selection stays at 1.
TEST_F(ControlCenterEditingTest, EditingAGroupRenamesItsRowAndTab)
{
    writeEvents(kTwoGroups);
    TForm1& window = open();
    window.NavigationGroups->click();
    window.RzListView2->selectPosition(1);
    whenDialogOpens<TGroupAForm>([&](TGroupAForm& dialog) {
        EXPECT_EQ(dialog.editMode(), QStringLiteral("e"));
        EXPECT_EQ(dialog.RzEdit1->text(), QStringLiteral("Работа"));
        dialog.RzEdit1->setText(QStringLiteral("Служба"));
        dialog.RzComboBox1->setCurrentText(QStringLiteral("9"));
        dialog.RzButton1->click();
    });
    window.RzButton5->click();
    EXPECT_EQ(shownGroups(), (QStringList{"Дни рождения", "Служба"}));
    EXPECT_EQ(column(*window.groupsModel(), 1), (QStringList{"3", "9"}));
    EXPECT_EQ(tabCaptions(), (QStringList{"Дни рождения", "Служба"}));
    EXPECT_EQ(window.RzListView2->selectedPositions(), QList<int>{1});
}
