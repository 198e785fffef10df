/*
 * Tests the reminder window (Tf_01) through the ReminderWindowTest fixture. Each test writes an
 * events file and optionally a settings file, opens the window, and checks its rows, title, footer
 * caption, timers, scrolling, pictures, accessibility and the missed-event section. The timer
 * slots Timer1Timer, Timer2Timer and Timer4Timer are called directly, so the countdown, the fade
 * and the refresh advance one deterministic step per call. Message boxes are answered through
 * MessageBoxSeam, and the starter and opener objects record launched programs and opened URLs.
 * PreviewedDay fixes "today" through DLK_TODAY for the tests that depend on which day the window
 * was last shown.
 */
#include "reminder_fixture.h"
#include "scoped_environment.h"

#include "look/flat_button.h"
#include "look/panel.h"
#include "reminders/event_row_list.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace datelark;
using namespace datelark::test;

namespace {

// Prefix of the footer button caption; while the countdown runs, " (n)" is appended with the
// seconds left.
const QString kThanks = QStringLiteral("Спасибо за напоминание!");

// Two group lines, then five events. Against the fixture's day, 10.03, the tests expect the +0,
// +3, +6 and +10 events as rows and the 21.03 event, eleven days out, to drop out.
QStringList fourEventsAhead()
{
    return {
        QStringLiteral("g|1|10|Дни рождения|clRed|0|"),
        QStringLiteral("g|2|10|Работа|$00C08080|4|"),
        QStringLiteral("20.03.1980|1|0|Через десять дней||||"),
        QStringLiteral("16.03.1980|2|0|Через шесть дней||||"),
        QStringLiteral("13.03.1980|1|0|Через три дня||||"),
        QStringLiteral("10.03.1980|1|0|Сегодня|ivan@mail.ru|9021234567||"),
        QStringLiteral("21.03.1980|1|0|Через одиннадцать дней: не в срок||||"),
    };
}

// The background is the colour of the look::Panel that holds the date label, so this cast relies
// on that label being parented to a Panel.
QColor dateColor(const EventRow* row)
{
    return static_cast<const look::Panel*>(row->dateLabel()->parentWidget())->color();
}

}  // namespace

// Rows come nearest first, whatever their order in the file, and each row's tag equals its
// position in the list.
TEST_F(ReminderWindowTest, RowsNearestFirstWithDateLabelsColouredByDaysLeft)
{
    writeEvents(fourEventsAhead());
    Tf_01& window = open();
    // The title counts the four actual events, not the five event lines.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Напоминания :: 4"));

    const QList<EventRow*> rows = window.rows();
    ASSERT_EQ(rows.size(), 4);
    const struct {
        const char* date;
        const char* description;
        QColor background;
        QColor text;
    } expected[] = {
        {"10.03 (+0) ", "Сегодня", QColor(0xFF, 0xD7, 0xD7), QColor(0xFF, 0, 0)},
        {"13.03 (+3) ", "Через три дня", QColor(0xFF, 0xFF, 0x80), QColor(0xFF, 0, 0)},
        {"16.03 (+6) ", "Через шесть дней", QColor(0xC0, 0xDC, 0xC0), QColor(0x80, 0x80, 0xC0)},
        {"20.03 (+10) ", "Через десять дней", QColor(0xA8, 0xBD, 0xDF), QColor(0xFF, 0, 0)},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->tag(), i);
        EXPECT_EQ(rows[i]->dateLabel()->text(), QString::fromUtf8(expected[i].date));
        EXPECT_EQ(dateColor(rows[i]), expected[i].background);
        EXPECT_EQ(rows[i]->description()->text(), QString::fromUtf8(expected[i].description));
        EXPECT_EQ(rows[i]->description()->palette().color(QPalette::WindowText), expected[i].text);
        EXPECT_EQ(rows[i]->height(), EventRow::kHeight);
    }
    // Row 2 is the group-2 event; its icon index 4 matches the sixth field of that group line.
    EXPECT_EQ(rows[2]->groupPicture()->toolTip(), QStringLiteral("Группа: Работа"));
    EXPECT_TRUE(showsPicture(rows[2]->groupPicture(), look::groupIcon(4)));
    // The first row's status picture shows the hint offering to set SMS up.
    EXPECT_TRUE(showsPicture(rows[0]->statusPicture(), look::actionIcon(4)));
    EXPECT_EQ(rows[0]->statusPicture()->toolTip(), QStringLiteral("СМС оповещение не настроено. Настроить?"));
    EXPECT_EQ(rows[0]->emailPicture()->toolTip(), QStringLiteral("Отправить письмо адресату"));
    EXPECT_EQ(rows[0]->smsPicture()->toolTip(), QStringLiteral("Отправить СМС адресату"));
}

TEST_F(ReminderWindowTest, NoActualEventsShowsOnePanelAndAnEmptyCaptionWithoutTexts)
{
    // Without this file the title loses its prefix, while the no-events label keeps its built-in
    // text.
    QFile::remove(installPath(QStringLiteral("/Config/default.lan")));
    // Group 1 looks 10 days ahead, so 01.05 is not actual and no row is built.
    writeEvents({QStringLiteral("01.05.1980|1|3|Далеко||||")});
    Tf_01& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" :: 0"));
    EXPECT_TRUE(window.rows().isEmpty());
    auto* label = window.ScrollBox1->findChild<QLabel*>(QStringLiteral("NoEventsLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Нет актуальных событий"));
}

TEST_F(ReminderWindowTest, EventWithoutDateHasNoIconStripAndDateOnlyLabel)
{
    // The file makes the window open; the dateless row itself is built by hand below.
    writeEvents({QStringLiteral("|1|0|Без даты||||")});
    // An event without a date is never actual; put one in the list directly to see its row.
    Tf_01& window = open();
    auto event = std::make_shared<TReminderEvent>();
    event->EventDescription = QStringLiteral("Без даты");
    // The row is built straight from the event; index 0 is its position and the window is its
    // parent.
    EventRow row(0, *event, &window);
    // With no date there is no icon strip, and the date label is left empty instead of showing
    // "dd.mm (+n)".
    EXPECT_FALSE(row.hasIconStrip());
    EXPECT_EQ(row.dateLabel()->text(), QString());
}

TEST_F(ReminderWindowTest, CountsDownFromNThenFadesAndCloses)
{
    // N gives the seconds before the window hides itself, so here 5 s, or 5000 ms on Timer1.
    writeSettings({QStringLiteral("N=5")});
    writeEvents(fourEventsAhead());
    Tf_01& window = open();
    window.show();
    EXPECT_EQ(window.SpeedButton2->text(), kThanks + QStringLiteral(" (5)"));
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_TRUE(window.Timer2->isActive());
    EXPECT_EQ(window.Timer1->interval(), 5000);

    // Each Timer2 tick takes one second off the caption: 5 → 4 → … → 0 over five calls.
    for (int expected = 4; expected >= 0; --expected) {
        window.Timer2Timer();
        EXPECT_EQ(window.SpeedButton2->text(), kThanks + QStringLiteral(" (%1)").arg(expected));
    }
    window.Timer2Timer();  // past zero the caption stays
    EXPECT_EQ(window.SpeedButton2->text(), kThanks + QStringLiteral(" (0)"));

    // After this call alphaBlendValue is 240; each later call lowers it by 10.
    window.Timer1Timer();  // the first firing only switches to the fade's pace
    EXPECT_EQ(window.Timer1->interval(), Tf_01::kFadeInterval);
    EXPECT_EQ(window.alphaBlendValue(), 240);
    // 24 steps of 10 take 240 down to 0 while the window stays visible.
    for (int step = 1; step <= 24; ++step) {
        window.Timer1Timer();
        ASSERT_EQ(window.alphaBlendValue(), 240 - 10 * step);
        ASSERT_TRUE(window.isVisible());
    }
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 0.0);
    // Only the firing after opacity reaches zero hides the window.
    window.Timer1Timer();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ReminderWindowTest, SystemInstallationReadsTheUsersOwnCopiesMadeFromItsDefaults)
{
    QTemporaryDir home;
    ScopedEnvironment environment;
    // Both XDG variables point into a temporary home, so the user copies land under home/data and
    // home/config.
    environment.set("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    writeEvents(fourEventsAhead());
    writeSettings({QStringLiteral("N=30")});
    // The marker file switches the window to a system installation, which reads per-user copies of
    // the events and settings.
    writeFile(QStringLiteral("/system-installation"), {});

    // The first start makes the user's copies and shows them.
    EXPECT_EQ(open().rows().size(), 4);
    // A second open still reads N=30 from the copied settings.
    EXPECT_EQ(open().remainingTime(), 30000);
    const QString userEvents = home.filePath(QStringLiteral("data/datelark/events.txt"));
    const QString userSettings = home.filePath(QStringLiteral("config/datelark/default.cfg"));
    EXPECT_EQ(readBytes(userEvents), readBytes(installPath(QStringLiteral("/Data/events.txt"))));

    // From then on the user's files are the ones read; the installation's stay as they were.
    ASSERT_TRUE(writeTextFileAtomically(userEvents, fourEventsAhead().mid(0, 3)));
    ASSERT_TRUE(writeTextFileAtomically(userSettings, {QStringLiteral("N=5")}));
    Tf_01& window = open();
    // The window reads N=5 from the user's settings file, not N=30 from the installation's.
    EXPECT_EQ(window.remainingTime(), 5000);
    EXPECT_EQ(window.rows().size(), 1);
}

// Missing file: no countdown. The key is read case-insensitively. An unknown key or an unreadable
// value falls back to 10 s. N=0 turns the countdown off.
TEST_F(ReminderWindowTest, HideAfterSecondsFromTheSettingsFile)
{
    writeEvents(fourEventsAhead());
    const struct {
        const char* settings;  // nullptr: no file
        int remaining;
        bool counting;
    } cases[] = {{nullptr, 0, false}, {"N=30", 30000, true}, {"n=30", 30000, true},
                 {"X=1", 10000, true}, {"N=abc", 10000, true}, {"N=0", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no file");
        // Each case removes the previous case's file, so the nullptr case really runs with no
        // settings.
        QFile::remove(installPath(QStringLiteral("/Config/default.cfg")));
        if (c.settings)
            writeSettings({QString::fromLatin1(c.settings)});
        Tf_01& window = open();
        EXPECT_EQ(window.remainingTime(), c.remaining);
        EXPECT_EQ(window.Timer1->isActive(), c.counting);
        EXPECT_EQ(window.Timer2->isActive(), c.counting);
        // The caption shows whole seconds: 30000 → " (30)", 0 → " (0)".
        EXPECT_EQ(window.SpeedButton2->text(), kThanks + QStringLiteral(" (%1)").arg(c.remaining / 1000));
    }
}

TEST_F(ReminderWindowTest, XKeepsTheWindowOpenUntilTheNextRefreshArmsTheCountdown)
{
    writeSettings({QStringLiteral("N=5")});
    writeEvents(fourEventsAhead());
    // A first argument "x" opens the window with the countdown off; arguments after it are
    // ignored.
    Tf_01& window = open({QStringLiteral("x"), QStringLiteral("ignored")});
    window.FormActivate();
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_FALSE(window.Timer2->isActive());
    // With no countdown, the caption carries no count.
    EXPECT_EQ(window.SpeedButton2->text(), kThanks);

    // After these refreshes the countdown starts with the N=5 value.
    window.Timer4Timer();
    window.Timer4Timer();
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_TRUE(window.Timer2->isActive());
    EXPECT_EQ(window.SpeedButton2->text(), kThanks + QStringLiteral(" (5)"));
    // The label shows the version surrounded by spaces.
    EXPECT_EQ(window.RzLabel1->text(), QStringLiteral(" Datelark 3.2016.1201.3 "));  // the version once
    EXPECT_EQ(window.rows().size(), 4);
}

TEST_F(ReminderWindowTest, ClickingTheBodyOrADescriptionStopsTheCountdown)
{
    writeSettings({QStringLiteral("N=5")});
    writeEvents(fourEventsAhead());
    Tf_01& window = open();
    window.show();
    // A click on a row's description stops Timer1 and takes the count out of the caption.
    QTest::mouseClick(window.rows()[1]->description(), Qt::LeftButton);
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_EQ(window.SpeedButton2->text(), kThanks);

    // A refresh arms the countdown again, so the next click can be checked.
    window.Timer4Timer();
    EXPECT_TRUE(window.Timer1->isActive());
    // A click near the bottom-left corner of Panel1 stops Timer2 as well.
    QTest::mouseClick(window.Panel1, Qt::LeftButton, {}, QPoint(5, window.Panel1->height() - 5));
    EXPECT_FALSE(window.Timer2->isActive());
    EXPECT_EQ(window.SpeedButton2->text(), kThanks);
}

TEST_F(ReminderWindowTest, RefreshReloadsTheEventsFile)
{
    writeEvents(fourEventsAhead());
    Tf_01& window = open();
    ASSERT_EQ(window.rows().size(), 4);
    // The new group looks 3 days ahead; 11.03 is one day away, so despite the 1950 year it is the
    // only row.
    writeEvents({QStringLiteral("g|1|3|Семья|clGreen|1|"), QStringLiteral("11.03.1950|1|0|Завтра||||")});
    window.Timer4Timer();
    ASSERT_EQ(window.rows().size(), 1);
    EXPECT_EQ(window.rows()[0]->description()->text(), QStringLiteral("Завтра"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Напоминания :: 1"));
    // After the reload the scroll box is still shown, not the no-events panel.
    EXPECT_TRUE(window.ScrollBox1->isVisibleTo(&window));
}

TEST_F(ReminderWindowTest, AnOpenModalBoxHoldsTheCountdownAndTheFade)
{
    writeSettings({QStringLiteral("N=5")});
    writeEvents(fourEventsAhead());
    Tf_01& window = open();
    window.show();
    // This first firing starts the fade at 240, so the held value below is checked mid-fade.
    window.Timer1Timer();  // fading from now on
    // While the modal box is open, the answerer fires both timers 40 times; afterwards alpha and
    // remaining time must be unchanged.
    MessageBoxSeam::setAnswerer([&window](int, int, const QString&) {
        for (int i = 0; i < 40; ++i) {
            window.Timer1Timer();
            window.Timer2Timer();
        }
        return 1;
    });
    window.MMessageBox(0, 0, QStringLiteral("0=Сообщение"));
    EXPECT_EQ(window.alphaBlendValue(), 240);
    EXPECT_EQ(window.remainingTime(), 5000);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ReminderWindowTest, WheelScrollsFifteenPixelsWithinTheRange)
{
    QStringList lines = {QStringLiteral("g|1|10|Дни рождения|clRed|0|")};
    // Ten events on 10.03–19.03, all within group 1's 10 days, give enough rows to scroll.
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("1%1.03.1980|1|0|Событие %1||||").arg(i);
    writeEvents(lines);
    Tf_01& window = open();
    window.show();
    QScrollBar* bar = window.ScrollBox1->verticalScrollBar();
    // A maximum above 30 ensures the two 15-pixel steps below are not clipped.
    ASSERT_GT(bar->maximum(), 30);
    // At 0 the wheel-up step is clamped and the value stays at 0.
    window.ScrollBoxMouseWheelUp();
    EXPECT_EQ(bar->value(), 0);
    window.ScrollBoxMouseWheelDown();
    window.ScrollBoxMouseWheelDown();
    EXPECT_EQ(bar->value(), 30);
    window.ScrollBoxMouseWheelUp();
    EXPECT_EQ(bar->value(), 15);
    // 100 steps of 15 overshoot, and the value stops at the maximum.
    for (int i = 0; i < 100; ++i)
        window.ScrollBoxMouseWheelDown();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ReminderWindowTest, PicturesStartTheControlCenterAndWriteMail)
{
    writeEvents(fourEventsAhead());
    Tf_01& window = open();
    // This click launches the DLK_CC program from the installation directory.
    window.b_02Click();
    EXPECT_EQ(starter.programs, QStringList{installPath(QStringLiteral("/DLK_CC"))});

    EventRow* today = window.rows()[0];
    // Answer 1 declines the confirmation, so no mailto is opened but the question is recorded.
    MessageBoxSeam::answerAlways(1);  // "Нет"
    window.SendEmailImageClick(today->emailPicture());
    EXPECT_TRUE(opener.urls.isEmpty());
    EXPECT_EQ(MessageBoxSeam::calls().size(), 1);
    MessageBoxSeam::answerAlways(0);  // a new answer starts a new record
    window.SendEmailImageClick(today->emailPicture());
    // The subject carries the program version; the address comes from the event's email field.
    EXPECT_EQ(opener.urls, QStringList{QStringLiteral("mailto:ivan@mail.ru?subject=Datelark 3.2016.1201.3")});
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls()[0].Txt, QStringLiteral("0=Отправить электронное письмо?"));
    // T and BT are the type and button arguments passed to the box.
    EXPECT_EQ(MessageBoxSeam::calls()[0].T, 1);
    EXPECT_EQ(MessageBoxSeam::calls()[0].BT, 1);

    // Without a confirmed phone the status picture sets SMS up in the Control Center.
    window.ScheduleSMSImageClick(today->statusPicture());
    EXPECT_EQ(starter.programs.size(), 2);
    EXPECT_EQ(MessageBoxSeam::calls().size(), 1);
}

TEST_F(ReminderWindowTest, RowPicturesAreNamedPressableAndReachedWithTab)
{
    writeEvents(fourEventsAhead());
    // The "x" argument keeps the countdown from closing the window during the focus checks.
    Tf_01& window = open({QStringLiteral("x")});
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EventRow* today = window.rows()[0];

    // The group picture is an image only; the others are buttons with a press action that Tab can
    // reach.
    const struct {
        look::PictureLabel* picture;
        QAccessible::Role role;
        bool press;
    } pictures[] = {
        {today->groupPicture(), QAccessible::Graphic, false},
        {today->statusPicture(), QAccessible::Button, true},
        {today->emailPicture(), QAccessible::Button, true},
        {today->smsPicture(), QAccessible::Button, true},
        {window.Image1, QAccessible::Button, true},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.picture->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(p.picture);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), p.role);
        EXPECT_FALSE(p.picture->toolTip().isEmpty());
        EXPECT_EQ(accessible->text(QAccessible::Name), p.picture->toolTip());
        ASSERT_NE(accessible->actionInterface(), nullptr);
        EXPECT_EQ(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                  p.press);
        EXPECT_EQ(p.picture->focusPolicy() == Qt::TabFocus, p.press);
    }

    // The status picture's name follows its hint as the status changes.
    ActualEvents.EventsList[0]->Status = QStringLiteral("В очереди");
    today->showStatus(0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(today->statusPicture())->text(QAccessible::Name),
              QStringLiteral("СМС оповещение запланировано. Отменить?"));

    // The press action acts as a click does.
    MessageBoxSeam::answerAlways(0);
    // With answer 0 confirmed, the press action opens one mailto, just as a click does.
    QAccessible::queryAccessibleInterface(today->emailPicture())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opener.urls.size(), 1);

    // Tab walks through the row pictures and on to the footer button; Space acts on the focused one.
    today->groupPicture()->parentWidget()->setFocus();
    QSet<QString> reached;
    QWidget* focused = nullptr;
    // 40 Tab presses are enough to pass through the row pictures and reach the footer button.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        if (focused)
            reached.insert(focused->objectName());
    }
    for (const char* name : {"StatusImage0", "EmailImage0", "SmsImage0", "StatusImage3", "SmsImage3", "SpeedButton2"})
        EXPECT_TRUE(reached.contains(QLatin1String(name))) << name;
    // The group picture is skipped by Tab because its focus policy is not TabFocus.
    EXPECT_FALSE(reached.contains(QStringLiteral("GroupImage0")));

    today->smsPicture()->setFocus();
    MessageBoxSeam::answerAlways(1);
    MessageBoxSeam::clearCalls();
    // Space on the focused SMS picture asks for confirmation; answer 1 declines it.
    QTest::keyClick(today->smsPicture(), Qt::Key_Space);
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls()[0].Txt, QStringLiteral("0=Отправить SMS?"));
}

TEST_F(ReminderWindowTest, ThousandsOfActualEventsScrolledToTheEndShowTheLastRow)
{
    QStringList lines{QStringLiteral("g|1|7|Дни рождения|clRed|0|")};
    const int count = 3000;
    // Days run 10 + i*7/3000 with two-digit padding: i=0 gives 10.03, i=2999 gives 10 + 20993/3000
    // = 16.03.
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1.03.1980|1|0|Событие %2||||").arg(10 + i * 7 / count, 2, 10, QLatin1Char('0')).arg(i);
    writeEvents(lines);
    Tf_01& window = open({QStringLiteral("x")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Напоминания :: 3000"));
    // Only the rows in and near view exist.
    EXPECT_LT(window.rows().size(), 100);
    ASSERT_NE(window.rowList()->row(0), nullptr);

    QScrollBar* bar = window.ScrollBox1->verticalScrollBar();
    // The scroll range covers every event row plus the top margin, even though most rows are not
    // built.
    EXPECT_EQ(bar->maximum(), EventRowList::kTopMargin + count * EventRow::kHeight - window.ScrollBox1->viewport()->height());
    bar->setValue(bar->maximum());
    // processEvents lets the list build rows for the new scroll position before they are looked
    // up.
    QCoreApplication::processEvents();
    window.ScrollBoxMouseWheelDown();  // at the end the wheel goes no further
    EXPECT_EQ(bar->value(), bar->maximum());

    EventRow* last = window.rowList()->row(count - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isVisible());
    EXPECT_EQ(last->description()->text(), QStringLiteral("Событие 2999"));
    EXPECT_EQ(last->objectName(), QStringLiteral("EventRow2999"));
    EXPECT_EQ(last->width(), window.ScrollBox1->viewport()->width());
    const QRect inViewport(last->mapTo(window.ScrollBox1->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(window.ScrollBox1->viewport()->rect().contains(inViewport)) << inViewport.y();
    // Row 0 lies far above the view, so it is expected to be removed.
    EXPECT_EQ(window.rowList()->row(0), nullptr);  // far out of view: dropped
    EXPECT_LT(window.rows().size(), 100);

    // Back at the top by the wheel, step by step as the user would scroll.
    for (int i = 0; i < 40; ++i)
        window.ScrollBoxMouseWheelUp();
    bar->setValue(0);
    QCoreApplication::processEvents();
    ASSERT_NE(window.rowList()->row(0), nullptr);
    EXPECT_EQ(window.rowList()->row(0)->description()->text(), QStringLiteral("Событие 0"));
    const QList<EventRow*> rows = window.rows();
    // Rebuilt rows keep a spacing of exactly kHeight with no gaps.
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->y() - rows[i - 1]->y(), EventRow::kHeight);
}

namespace {

// Today as a user previews it: DLK_TODAY, read anew by the clock.
class PreviewedDay final {
public:
    // Clock::reset makes the next read of today pick up DLK_TODAY; the destructor undoes both
    // steps, so the day applies only within its scope.
    explicit PreviewedDay(const char* day)
    {
        qputenv("DLK_TODAY", day);
        Clock::reset();
    }
    ~PreviewedDay()
    {
        qunsetenv("DLK_TODAY");
        Clock::reset();
    }
    Q_DISABLE_COPY_MOVE(PreviewedDay)
};

// Relative to 10.03: −5, −2, −9, −31, −30 (written without a year) and +1. The −31 event falls
// outside the 30-day limit on missed events.
QStringList eventsAroundAGap()
{
    return {
        QStringLiteral("g|1|3|Дни рождения|clRed|0|"),
        QStringLiteral("05.03.1980|1|0|Пять дней назад||||"),
        QStringLiteral("08.03.1990|1|0|Два дня назад||||"),
        QStringLiteral("01.03.1990|1|0|Первое марта||||"),
        QStringLiteral("07.02.1990|1|0|Тридцать один день назад||||"),
        QStringLiteral("08.02|1|0|Тридцать дней назад, без года||||"),
        QStringLiteral("11.03.1990|1|0|Завтра||||"),
    };
}

// The date label ends in a space, so each text reads like "08.02 (−30) " followed by the
// description.
QStringList rowTexts(const Tf_01& window)
{
    QStringList texts;
    for (const EventRow* row : window.rows())
        texts.append(row->dateLabel()->text() + row->description()->text());
    return texts;
}

}  // namespace

TEST_F(ReminderWindowTest, EventsOfTheDaysTheWindowWasNotShownComeFirstUnderTheirCaption)
{
    writeEvents(eventsAroundAGap());
    {
        // The first start ever shows nothing missed, and remembers the day.
        PreviewedDay day("2026-01-20");
        Tf_01& first = open();
        EXPECT_EQ(first.rowList()->missedCount(), 0);
        EXPECT_EQ(first.rowList()->missedCaption(), nullptr);
    }
    PreviewedDay day("2026-03-10");
    Tf_01& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Напоминания :: 1")) << "the title counts the actual events";
    // At most 30 days back.
    ASSERT_EQ(window.rowList()->missedCount(), 4);
    ASSERT_NE(window.rowList()->missedCaption(), nullptr);
    EXPECT_EQ(window.rowList()->missedCaption()->text(), QStringLiteral("Пропущенные события (4)"));
    const QStringList expected = {
        QStringLiteral("08.02 (−30) Тридцать дней назад, без года"),
        QStringLiteral("01.03 (−9) Первое марта"),
        QStringLiteral("05.03 (−5) Пять дней назад"),
        QStringLiteral("08.03 (−2) Два дня назад"),
        QStringLiteral("11.03 (+1) Завтра"),
    };
    EXPECT_EQ(rowTexts(window), expected);
    const QList<EventRow*> rows = window.rows();
    // Missed rows have a grey date; the +1 row keeps the light red used for near days.
    EXPECT_EQ(dateColor(rows[2]), QColor(0xD0, 0xD0, 0xD0));
    EXPECT_EQ(dateColor(rows[4]), QColor(0xFF, 0xD7, 0xD7));
    EXPECT_GE(rows[0]->y(), window.rowList()->missedCaption()->geometry().bottom()) << "the caption stands above";
    // 05.03.1980 reached on 2026-03-05 gives 46 years.
    EXPECT_EQ(rows[2]->description()->caption(), QStringLiteral("— 46 лет")) << "the age reached on that day";

    // The minute's refresh keeps them; a later start the same day shows none.
    window.Timer4Timer();
    EXPECT_EQ(rowTexts(window), expected);
    // This start records 10.03 again, so nothing counts as missed.
    Tf_01& again = open();
    EXPECT_EQ(again.rowList()->missedCount(), 0);
    EXPECT_EQ(rowTexts(again), QStringList{QStringLiteral("11.03 (+1) Завтра")});
}

TEST_F(ReminderWindowTest, TheSendSmsLauncherNeitherShowsNorRemembersReminders)
{
    writeEvents(eventsAroundAGap());
    {
        PreviewedDay day("2026-03-01");
        open();
    }
    {
        PreviewedDay day("2026-03-10");
        // The "0" argument opens the SMS launcher; it shows no missed events and does not record
        // 10.03 as a shown day.
        Tf_01& launcher = open({QStringLiteral("0")});
        EXPECT_EQ(launcher.rowList()->missedCount(), 0);
    }
    PreviewedDay day("2026-03-11");
    // Missed since the 1st (its own event was shown then): the launcher's day is no day shown.
    EXPECT_EQ(open().rowList()->missedCount(), 2);
}
