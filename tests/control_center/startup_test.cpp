/*
 * Checks what the Control Center shows once it has started: the start form's status dots, its
 * loading, fading and refusal to close, and then the main window's group tabs, event rows,
 * navigation pages, menus and accessible controls. Each test writes the events, settings or
 * licence files it needs through the fixture. It then calls open() for a main window that has
 * finished loading, or create() for the start form alone. Timers are driven by calling their
 * handler methods directly, so the order of ticks is fixed by the test rather than by the clock.
 */
#include "control_center_fixture.h"

#include "control_center/navigation_entry.h"
#include "look/flat_button.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QPlainTextEdit>
#include <QStackedWidget>

using namespace datelark;
using namespace datelark::test;

namespace {

// Three groups (100, 200, 300) and 1000 events, spread over the groups by i % 3, with day i % 28 +
// 1 and month i % 12 + 1 padded to two digits; for example, i = 4 gives "05.05.1990|200|1|Событие
// 4||||".
QStringList thousandEvents()
{
    QStringList lines = {QStringLiteral("g|100|3|Дни рождения|clRed|0|"), QStringLiteral("g|200|5|Работа|clBlue|4|"),
                         QStringLiteral("g|300|7|Праздники|clGreen|5|")};
    for (int i = 0; i < 1000; ++i) {
        const QString group = QStringLiteral("%1").arg((i % 3 + 1) * 100);
        lines.append(QStringLiteral("%1.%2.1990|%3|1|Событие %4||||")
                         .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                         .arg(i % 12 + 1, 2, 10, QChar(u'0'))
                         .arg(group)
                         .arg(i));
    }
    return lines;
}

}  // namespace

TEST_F(ControlCenterTest, StartsWithoutAnEventsFile)
{
    TForm1& window = open();
    // open() returns only after the start form has reached kLoaded.
    EXPECT_EQ(startForm().startUpState(), TStartForm::kLoaded);
    EXPECT_TRUE(PlainMessageSeam::messages().isEmpty());
    EXPECT_EQ(window.RzTabControl1->count(), 0);
    EXPECT_EQ(window.eventsModel()->rowCount(), 0);
    EXPECT_EQ(window.groupsModel()->rowCount(), 0);
    EXPECT_EQ(window.LicenceText->toPlainText(), QStringLiteral("Файл с лицензионным соглашением не обнаружен"));
    EXPECT_TRUE(window.Timer8->isActive());  // the account query of start-up

    // One tick after loading turns the status line green, stops the dots timer and starts Timer1.
    startForm().Timer2Timer();
    EXPECT_EQ(startForm().StatusLine->text(), QStringLiteral("Данные загружены"));
    EXPECT_EQ(startForm().StatusLine->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    EXPECT_FALSE(startForm().Timer2->isActive());
    EXPECT_TRUE(startForm().Timer1->isActive());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Datelark Control Center"));
}

TEST_F(ControlCenterTest, WithOneGroupItsTabIsSelectedAndItsEventsListed)
{
    // The group line sits between the events; both events belong to it through 86401500.
    writeEvents({QStringLiteral("05.03.1980|86401500|0|День рождения Ивана||9021234567||"),
                 QStringLiteral("g|86401500|3|Дни рождения|clRed|2|"),
                 QStringLiteral("07.03.1981|86401500|4|Годовщина||||")});
    // The licence is shown as its lines joined with a newline.
    writeFile(QStringLiteral("/Config/info.lic"), {QStringLiteral("ЛИЦЕНЗИЯ"), QStringLiteral("Вторая строка")});
    TForm1& window = open();
    EXPECT_EQ(tabCaptions(), QStringList{QStringLiteral("Дни рождения")});
    EXPECT_EQ(window.RzTabControl1->currentIndex(), 0);
    EXPECT_EQ(window.currentGroupPosition(), 0);
    EXPECT_EQ(shownEvents(), (QStringList{QStringLiteral("День рождения Ивана"), QStringLiteral("Годовщина")}));
    // Column 0 shows only the day and month of each date.
    EXPECT_EQ(column(*window.eventsModel(), 0), (QStringList{QStringLiteral("05.03"), QStringLiteral("07.03")}));
    // Column 1 shows each event's third field.
    EXPECT_EQ(column(*window.eventsModel(), 1), (QStringList{QStringLiteral("0"), QStringLiteral("4")}));
    EXPECT_EQ(shownGroups(), QStringList{QStringLiteral("Дни рождения")});
    // Column 2 counts the group's events; here that is 2, which also happens to be the group
    // line's last number, and the thousand-event test tells the two apart.
    EXPECT_EQ(column(*window.groupsModel(), 2), QStringList{QStringLiteral("2")});
    EXPECT_EQ(window.LicenceText->toPlainText(), QStringLiteral("ЛИЦЕНЗИЯ\nВторая строка"));
    // Nothing selected yet: the page's edit and delete buttons wait for a row.
    EXPECT_FALSE(window.RzButton2->isEnabled());
    EXPECT_FALSE(window.RzButton3->isEnabled());
    // Selecting a row enables the edit and delete buttons.
    window.RzListView1->selectPosition(1);
    EXPECT_TRUE(window.RzButton2->isEnabled());
    EXPECT_TRUE(window.RzButton3->isEnabled());
}

TEST_F(ControlCenterTest, WithAThousandEventsTheFirstTabListsItsRows)
{
    writeEvents(thousandEvents());
    TForm1& window = open();
    EXPECT_EQ(tabCaptions(), (QStringList{QStringLiteral("Дни рождения"), QStringLiteral("Работа"), QStringLiteral("Праздники")}));
    EXPECT_EQ(window.RzTabControl1->currentIndex(), 0);
    // Group 100 takes every i divisible by 3 in 0..999, which is 334 events.
    ASSERT_EQ(window.eventsModel()->rowCount(), 334);
    EXPECT_EQ(shownEvents().first(), QStringLiteral("Событие 0"));
    // Rows follow file order: 0, then 3, and the last is 999, since 999 % 3 is 0.
    EXPECT_EQ(shownEvents().at(1), QStringLiteral("Событие 3"));
    EXPECT_EQ(shownEvents().last(), QStringLiteral("Событие 999"));
    // 334 + 333 + 333 = 1000, one count per group in tab order.
    EXPECT_EQ(column(*window.groupsModel(), 2), (QStringList{QStringLiteral("334"), QStringLiteral("333"), QStringLiteral("333")}));

    // Tab 2 is group 300, the events with i % 3 == 2: 333 of them, starting with 2.
    window.RzTabControl1->setCurrentIndex(2);
    EXPECT_EQ(window.eventsModel()->rowCount(), 333);
    EXPECT_EQ(shownEvents().first(), QStringLiteral("Событие 2"));
}

TEST_F(ControlCenterTest, TheStatusLineGrowsADotEveryTickAndStartsAgainAfterSeventy)
{
    // create() builds the start form without showing it, so no timer runs until the test ticks it.
    TStartForm& start = create();
    EXPECT_EQ(start.StatusLine->text(), QStringLiteral("Загрузка: Открытие базы данных"));
    EXPECT_EQ(start.VersionLabel->text(), QStringLiteral("ver. 3.2016.1201.3"));
    // Each tick adds one dot: after two ticks there are two.
    start.Timer2Timer();
    start.Timer2Timer();
    EXPECT_EQ(start.StatusLine->text(), QStringLiteral("Загрузка: Открытие базы данных.."));
    // Brings the total to 70 ticks, the most dots the line shows.
    for (int i = 2; i < 70; ++i)
        start.Timer2Timer();
    EXPECT_TRUE(start.StatusLine->text().endsWith(QString(70, u'.')));
    start.Timer2Timer();  // the 71st tick wraps to 0
    // After the wrap the dots start again behind a different base text.
    EXPECT_EQ(start.StatusLine->text(), QStringLiteral("Загрузка данных "));
    start.Timer2Timer();
    EXPECT_EQ(start.StatusLine->text(), QStringLiteral("Загрузка данных ."));
}

TEST_F(ControlCenterTest, TheStartFormLoadsFadesAndShowsTheMainWindow)
{
    writeEvents({QStringLiteral("g|1|3|Дни рождения|clRed|2|")});
    TStartForm& start = create();
    start.show();  // first activation starts the dots and the loading timer
    EXPECT_TRUE(start.Timer2->isActive());
    EXPECT_TRUE(start.Timer3->isActive());
    // Loading is over once either the close timer or the fade is running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return start.Timer1->isActive() || start.FadeTimer->isActive(); }, 5000));
    EXPECT_EQ(start.startUpState(), TStartForm::kLoaded);
    EXPECT_EQ(start.StatusLine->text(), QStringLiteral("Данные загружены"));
    EXPECT_EQ(tabCaptions(), QStringList{QStringLiteral("Дни рождения")});

    // The close tick starts the fade at 250.
    start.Timer1Timer();
    EXPECT_EQ(start.alphaBlendValue(), 250);
    int steps = 0;
    // The cap of 100 steps keeps the loop from hanging if the fade never stops.
    while (start.FadeTimer->isActive() && steps < 100) {
        start.FadeTimerTimer();
        ++steps;
    }
    // 25 steps from 250 down to 0 means 10 less per step.
    EXPECT_EQ(steps, 25);
    EXPECT_EQ(start.alphaBlendValue(), 0);
    EXPECT_FALSE(start.isVisible());
    EXPECT_TRUE(form().isVisible());
}

TEST_F(ControlCenterTest, TheStartFormCannotBeClosedWhileItLoads)
{
    TStartForm& start = create();
    start.show();
    // close() is refused while loading, and the form stays shown.
    EXPECT_FALSE(start.close());
    EXPECT_TRUE(start.isVisible());
}

TEST_F(ControlCenterTest, TheUpdatersLeftoverIsDeletedAtStart)
{
    // A leftover updater file at the top of the installation.
    writeFile(QStringLiteral("/tmp_DLK_Update.exe"), {QStringLiteral("x")});
    create();
    // Only creating the start form removes it.
    EXPECT_FALSE(QFile::exists(installPath(QStringLiteral("/tmp_DLK_Update.exe"))));
}

TEST_F(ControlCenterTest, TheHideAfterChoiceShowsTheStoredValueWhenItIsOne)
{
    struct Case {
        const char* stored;
        int expectedIndex;
    };
    // 20 and 300 are in the list at indices 3 and 14; 60 falls between 55 and 120 and is not in
    // it, and abc is no number, so both leave nothing selected.
    const Case cases[] = {{"20", 3}, {"300", 14}, {"60", -1}, {"abc", -1}};
    for (const Case& c : cases) {
        writeFile(QStringLiteral("/Config/default.cfg"), {QStringLiteral("N=") + QString::fromUtf8(c.stored)});
        TForm1& window = open();
        // The list always has 15 items, whatever value is stored.
        EXPECT_EQ(window.RzComboBox1->count(), 15);
        EXPECT_EQ(window.RzComboBox1->itemText(10), QStringLiteral("55"));
        EXPECT_EQ(window.RzComboBox1->itemText(11), QStringLiteral("120"));
        EXPECT_EQ(window.RzComboBox1->currentIndex(), c.expectedIndex) << c.stored;
    }
}

TEST_F(ControlCenterTest, NavigationShowsThePageOfTheEntryAndMarksTheEntry)
{
    TForm1& window = open();
    EXPECT_EQ(window.currentPage(), TForm1::EventsPage);
    EXPECT_TRUE(window.NavigationEvents->isCurrent());
    const QList<NavigationEntry*> entries = {window.NavigationEvents, window.NavigationGroups, window.NavigationReminder,
                                             window.NavigationSms, window.NavigationAbout};
    const QStringList captions = {QStringLiteral("События"), QStringLiteral("Группы"), QStringLiteral("Окно напоминания"),
                                  QStringLiteral("СМС напоминание"), QStringLiteral("О программе")};
    // Entry i shows page i, becomes the only current entry, and is drawn blue.
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]->accessibleName(), captions[i]);
        EXPECT_EQ(entries[i]->focusPolicy(), Qt::StrongFocus);
        entries[i]->click();
        EXPECT_EQ(window.currentPage(), i);
        EXPECT_EQ(window.RzPageControl1->currentWidget(), window.RzPageControl1->widget(i));
        for (NavigationEntry* other : entries)
            EXPECT_EQ(other->isCurrent(), other == entries[i]);
        EXPECT_EQ(entries[i]->textColor(), QColor(Qt::blue));
    }
    // After the loop the last entry is current, so the first is navy again.
    EXPECT_EQ(window.NavigationEvents->textColor(), QColor(0, 0, 0x80));  // navy when not current

    // The mouse over an entry turns it blue; leaving it, it is navy again unless it is current.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(window.NavigationEvents, &enter);
    EXPECT_EQ(window.NavigationEvents->textColor(), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window.NavigationEvents, &leave);
    EXPECT_EQ(window.NavigationEvents->textColor(), QColor(0, 0, 0x80));

    // So do the flat buttons of the pages, which then take their own colour back.
    const QColor own = window.RzButton1->textColor();
    QApplication::sendEvent(window.RzButton1, &enter);
    EXPECT_EQ(window.RzButton1->textColor(), QColor(Qt::blue));
    QApplication::sendEvent(window.RzButton1, &leave);
    EXPECT_EQ(window.RzButton1->textColor(), own);
}

TEST_F(ControlCenterTest, TheMainMenuOffersTheCommandsOfTheEventsAndGroups)
{
    TForm1& window = open();
    EXPECT_EQ(window.EventsMenu->title(), QStringLiteral("События"));
    EXPECT_EQ(window.GroupsMenu->title(), QStringLiteral("Группы событий"));
    EXPECT_EQ(window.ImportMenu->title(), QStringLiteral("Импортировать"));
    EXPECT_EQ(window.ExportMenu->title(), QStringLiteral("Экспортировать"));
    EXPECT_EQ(window.MSExcelxls1->text(), QStringLiteral("MS Excel (.xls)"));
    EXPECT_EQ(window.heBatvCard211->text(), QStringLiteral("The Bat (vCard 2.1)"));
    EXPECT_EQ(window.Mindlet1->text(), QStringLiteral("Mindlet"));
    EXPECT_EQ(window.MSExcelxls2->text(), QStringLiteral("MS Excel (.xls)"));
    EXPECT_EQ(window.heBatvCard212->text(), QStringLiteral("The Bat (vCard 2.1)"));
    // The action is also found by its object name.
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("MSExcelxls2")), window.MSExcelxls2);
    EXPECT_EQ(window.RzTrayIcon1->toolTip(), QStringLiteral("Datelark Control Center"));
}

TEST_F(ControlCenterTest, TheGroupTabsAreOnScreenAboveTheEvents)
{
    writeEvents({QStringLiteral("g|1|3|Дни рождения|clRed|2|"), QStringLiteral("g|2|3|Работа|clRed|4|")});
    TForm1& window = open();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.RzTabControl1->isVisible());
    // On failure the size hint is printed, to tell a tab bar squeezed by the layout from one that
    // asks for too little.
    EXPECT_GT(window.RzTabControl1->height(), 10) << window.RzTabControl1->sizeHint().height();
    EXPECT_GT(window.RzTabControl1->tabRect(1).width(), 10);
    // bottom() < top() + 1 lets the tab bar end on the row just above the list, but not overlap
    // it.
    EXPECT_LT(window.RzTabControl1->geometry().bottom(), window.RzListView1->geometry().top() + 1);
}

TEST_F(ControlCenterTest, EveryControlOfTheMainWindowHasANameAndAPressAction)
{
    writeEvents({QStringLiteral("g|1|3|Дни рождения|clRed|2|"), QStringLiteral("05.03.1980|1|0|Иван||||")});
    TForm1& window = open();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Disabled buttons offer no action: a row of each list is selected, the update button is
    // enabled by a newer version only.
    window.RzListView1->selectPosition(0);
    window.RzListView2->selectPosition(0);
    window.UpdateButton->setEnabled(true);
    const QList<QWidget*> pressable = {window.NavigationEvents, window.NavigationGroups, window.NavigationReminder,
                                       window.NavigationSms,    window.NavigationAbout,  window.RzButton1,
                                       window.RzButton2,        window.RzButton3,        window.RzButton4,
                                       window.RzButton5,        window.RzButton6,        window.UpdateButton,
                                       window.SupportButton};
    for (QWidget* widget : pressable) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
        ASSERT_NE(accessible->actionInterface(), nullptr) << widget->objectName().toStdString();
        EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << widget->objectName().toStdString();
        // Each control can be reached with Tab.
        EXPECT_NE(widget->focusPolicy() & Qt::TabFocus, 0) << widget->objectName().toStdString();
    }
    // The group tab is a page tab named after its group, pressable too.
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(window.RzTabControl1);
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->childCount(), 1);
    QAccessibleInterface* tab = tabs->child(0);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), QStringLiteral("Дни рождения"));
    ASSERT_NE(tab->actionInterface(), nullptr);
    EXPECT_TRUE(tab->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The events list is a table of named cells.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.RzListView1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("События"));
    ASSERT_NE(list->tableInterface(), nullptr);
    // Column 2 of the first row holds the event's description.
    QAccessibleInterface* cell = list->tableInterface()->cellAt(0, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Иван"));
}
