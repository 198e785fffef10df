// The notifier's window and tray icon offscreen: the slide, the auto-hide, the restore, the tray
// hint and animation, the fixed-width model copy and the window of a desktop without a tray.

#include "notifier_fixture.h"

#include "look/group_box.h"
#include "modal_driver.h"
#include "dialogs/msg_box_form.h"
#include "tray_notifier/field_widths.h"
#include "tray_notifier/header_strip.h"
#include "tray_notifier/tray_watcher.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace datelark;
using namespace datelark::test;

namespace {

// The six lines put two groups, starting with "g", ahead of four events. The tests expect three
// rows from them: the event whose description marks it out of term is not listed. Rows come in
// date order, so row 0 is the event of today ("10.03") and row 2 the one ten days ahead.
QStringList threeActualEvents()
{
    return {
        QStringLiteral("g|1|10|Дни рождения|clRed|0|"),
        QStringLiteral("g|2|10|Работа|$00C08080|4|"),
        QStringLiteral("20.03.1980|1|0|Через десять дней||||"),
        QStringLiteral("16.03.1980|2|0|Через шесть дней||||"),
        QStringLiteral("10.03.1980|1|0|Сегодня|ivan@mail.ru|9021234567||"),
        QStringLiteral("21.03.1980|1|0|Через одиннадцать дней: не в срок||||"),
    };
}

// Each recorded top must differ from the one before by exactly direction: -1 while the window
// slides up, +1 while it slides down. An ASSERT fails only this helper, so the caller's later
// checks still run. A list of zero or one tops passes.
void expectOnePixelSteps(const QList<int>& tops, int direction)
{
    for (qsizetype i = 1; i < tops.size(); ++i)
        ASSERT_EQ(tops[i] - tops[i - 1], direction) << "step " << i;
}

}  // namespace

TEST_F(NotifierTest, StartsHiddenBehindItsTrayIconWithTheEventsLoaded)
{
    writeEvents(threeActualEvents());
    TForm2& form = open();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Tag(), 0);
    EXPECT_TRUE(form.RzTrayIcon1->isVisible());
    EXPECT_TRUE(form.Timer3->isActive());
    // The window is hidden with Tag 0 until a restore. The icon is already up and Timer3 already
    // runs.
    EXPECT_EQ(form.size(), QSize(321, 231));  // 315 by 225 inside a 3-pixel frame
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Datelark Notifer v. 3.2016.1201.3 "));
    EXPECT_EQ(ApplicationInfo::title(), form.windowTitle());
    EXPECT_EQ(form.RzLabel6->text(), QStringLiteral("Datelark Notifer"));
    EXPECT_EQ(form.rows().size(), 3);
    // The date label gives day and month, then the offset in days from now in brackets, here +0
    // for the event of today, then a trailing space.
    EXPECT_EQ(form.rows()[0]->dateLabel()->text(), QStringLiteral("10.03 (+0) "));
    EXPECT_EQ(form.rows()[2]->description()->text(), QStringLiteral("Через десять дней"));
    EXPECT_EQ(form.rows()[0]->description()->font().pointSize(), 9);
    // While a tray exists the header's close button stays hidden. Without a tray it shows (see the
    // test that forces the notification area off).
    EXPECT_TRUE(form.RzPanel6->closeButton()->isHidden());
}

TEST_F(NotifierTest, SlidesUpFromBelowTheBottomRightCornerOfTheWorkAreaAndBackDown)
{
    writeEvents(threeActualEvents());
    // Each case is a work area with its own origin, so the corner formula is checked away from the
    // screen's origin too.
    const struct {
        const char* name;
        QRect area;
    } cases[] = {
        {"task bar below", QRect(0, 0, 1280, 770)},
        {"panels above and at the left", QRect(64, 28, 1216, 772)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm2& form = open();
        form.setWorkArea(c.area);
        // bottom is the first row below the work area: 0 + 770 = 770 in the first case, 28 + 772 =
        // 800 in the second.
        const int bottom = c.area.y() + c.area.height();

        // Restoring records one top per step of the pacer. In the first case the tops run from 770
        // to 770 - 231 - 10 = 529, and the window ends one pixel higher, at 528. x is 1280 - 321 -
        // 10 = 949. In the second case x is 64 + 1216 - 321 - 10, also 949.
        form.RzTrayIcon1RestoreApp();
        ASSERT_FALSE(pacer.tops.isEmpty());
        EXPECT_EQ(pacer.tops.first(), bottom);  // starts just below the work area
        EXPECT_EQ(pacer.tops.last(), bottom - 231 - 10);
        expectOnePixelSteps(pacer.tops, -1);
        EXPECT_EQ(form.y(), bottom - 231 - 11);
        EXPECT_EQ(form.x(), c.area.x() + c.area.width() - 321 - 10);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Tag(), 1);
        EXPECT_TRUE(form.Timer1->isActive());
        // Each showing starts the auto-hide count from zero.
        EXPECT_EQ(form.timer1Ticks(), 0);

        pacer.tops.clear();
        // ChangeSate(0) slides the window back down. The tops run from the shown top 528 to 769 in
        // the first case, and the window ends at 770, just out of the work area, hidden with Tag
        // 0.
        form.ChangeSate(0);
        ASSERT_FALSE(pacer.tops.isEmpty());
        EXPECT_EQ(pacer.tops.first(), bottom - 231 - 11);
        EXPECT_EQ(pacer.tops.last(), bottom - 1);
        expectOnePixelSteps(pacer.tops, 1);
        EXPECT_EQ(form.y(), bottom);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.Tag(), 0);
    }
}

TEST_F(NotifierTest, AClickOnTheIconWhileTheWindowSlidesAwayBringsItBack)
{
    writeEvents(threeActualEvents());
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    const int shownTop = form.y();
    // Halfway down, the user clicks the icon (the real pacer processes events between steps).
    int steps = 0;
    // The pacer calls onPause between steps, as the real one processes events there. The shown top
    // sits 242 pixels above the bottom, so the 100th step falls well before the window is out of
    // sight.
    pacer.onPause = [&] {
        if (++steps == 100)
            form.RzTrayIcon1RestoreApp();
    };
    // The restore inside the slide must cancel it. The window ends at its shown top, still visible
    // with Tag 1, and its auto-hide timer runs again.
    form.ChangeSate(0);
    pacer.onPause = nullptr;
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Tag(), 1);
    EXPECT_EQ(form.y(), shownTop);
    EXPECT_TRUE(form.Timer1->isActive());
}

TEST_F(NotifierTest, AWindowAboveTheScreenIsNotSlidAway)
{
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    // A top of -5 puts the window above the screen's top edge.
    form.move(form.x(), -5);
    pacer.tops.clear();
    // Such a window is not animated: no tops are recorded, yet the state still drops to Tag 0.
    form.ChangeSate(0);
    EXPECT_TRUE(pacer.tops.isEmpty());
    EXPECT_EQ(form.Tag(), 0);
}

TEST_F(NotifierTest, HidesItselfAtTheFifteenthTickWhateverTheMouseDoes)
{
    writeEvents(threeActualEvents());
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    // Mouse moves and wheel turns between ticks do not restart the count. Ticks 1 to 14 each raise
    // it by one and keep the window shown.
    for (int tick = 1; tick < 15; ++tick) {
        form.PanelMouseMove();
        form.ScrollBox1MouseWheelDown();
        form.Timer1Timer();
        ASSERT_EQ(form.timer1Ticks(), tick);
        ASSERT_TRUE(form.isVisible());
    }
    // The fifteenth tick hides the window, stops Timer1 and resets the count to 0, so the next
    // showing starts afresh.
    form.Timer1Timer();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Tag(), 0);
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.timer1Ticks(), 0);
}

TEST_F(NotifierTest, EscapeSlidesTheWindowAwayOrClosesTheWindowOfADesktopWithoutTray)
{
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    // With a tray, Escape works as a slide away: hidden, Tag 0.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Tag(), 0);

    // Forcing the notification area off gives a second form, which is brought up with
    // ChangeSate(1). On that form Escape emits programEnded once instead of hiding.
    NotificationArea::force(false);
    TForm2& alone = open();
    alone.ChangeSate(1);
    QSignalSpy ended(&alone, &TForm2::programEnded);
    QTest::keyClick(&alone, Qt::Key_Escape);
    EXPECT_EQ(ended.size(), 1);
}

TEST_F(NotifierTest, AnOpenQuestionHoldsTheHideUntilItIsAnswered)
{
    // Resetting the seam lets the real message box come up. The callback then runs inside the
    // box's modal loop, as a user would act while it is open.
    MessageBoxSeam::reset();  // the real box, answered from inside its modal loop
    writeEvents(threeActualEvents());
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    bool visibleInside = false;
    whenModalOpens([&](QWidget* modal) {
        // Twenty ticks pass the fifteen that otherwise hide the window, yet the open question
        // keeps it shown.
        for (int tick = 0; tick < 20; ++tick)
            form.Timer1Timer();
        form.RzTrayIcon1RestoreApp();  // a click on the tray icon meanwhile changes nothing
        visibleInside = form.isVisible() && form.Tag() == 1;
        // Answering no sends nothing to the URL opener, which is checked below.
        qobject_cast<TMsgBoxForm*>(modal)->RzButton2Click();  // "Нет"
    });
    // Row 0's event carries an email address, so clicking its email picture asks the question. The
    // call returns only once the modal loop has ended.
    form.SendEmailImageClick(form.rows()[0]->emailPicture());
    EXPECT_TRUE(visibleInside);
    EXPECT_TRUE(opener.urls.isEmpty());
    EXPECT_TRUE(form.isVisible());
    // The hide held back during the question happens on the first tick after the answer, not
    // fifteen ticks later.
    form.Timer1Timer();  // the first tick after the answer
    EXPECT_FALSE(form.isVisible());
}

TEST_F(NotifierTest, RestoreReloadsTheEventsFileOnlyWhenTheWindowIsHidden)
{
    writeEvents(threeActualEvents());
    TForm2& form = open();
    ASSERT_EQ(form.rows().size(), 3);
    // The file now holds one group and one event of tomorrow. The hidden window has not read it
    // yet.
    writeEvents({QStringLiteral("g|1|3|Семья|clGreen|1|"), QStringLiteral("11.03.1950|1|0|Завтра||||")});

    // A restore of a hidden window reloads the file, so one row replaces the three.
    form.RzTrayIcon1RestoreApp();
    ASSERT_EQ(form.rows().size(), 1);
    EXPECT_EQ(form.rows()[0]->description()->text(), QStringLiteral("Завтра"));
    // The model's size is kept, to show later clicks reload neither the model nor the rows.
    const std::size_t listed = ActualEvents.EventsList.size();

    // Shown: further clicks on the icon neither reload nor slide.
    writeEvents(threeActualEvents());
    pacer.tops.clear();
    form.RzTrayIcon1RestoreApp();
    form.RzTrayIcon1RestoreApp();
    // While the window is shown, a restore records no tops. The file written just before stays
    // unread.
    EXPECT_TRUE(pacer.tops.isEmpty());
    EXPECT_EQ(ActualEvents.EventsList.size(), listed);
    EXPECT_EQ(form.rows().size(), 1);

    // Hidden again, the next restore reads the three-event file and shows the scroll box.
    form.ChangeSate(0);
    form.RzTrayIcon1RestoreApp();
    EXPECT_EQ(form.rows().size(), 3);
    EXPECT_TRUE(form.ScrollBox1->isVisibleTo(&form));

    // A file removed since lists nothing.
    form.ChangeSate(0);
    // After the file is removed, the restore lists no rows and puts a NoEventsLabel in the scroll
    // box instead.
    QFile::remove(installPath(QStringLiteral("/Data/events.txt")));
    form.RzTrayIcon1RestoreApp();
    EXPECT_TRUE(form.rows().isEmpty());
    EXPECT_NE(form.ScrollBox1->findChild<QLabel*>(QStringLiteral("NoEventsLabel")), nullptr);
}

TEST_F(NotifierTest, ALeftClickOnTheTrayIconRestoresOtherClicksDoNot)
{
    writeEvents(threeActualEvents());
    TForm2& form = open();
    // The context and middle-click activations must not restore. The 10 ms wait processes events,
    // so a queued restore would have shown the window.
    Q_EMIT form.RzTrayIcon1->activated(QSystemTrayIcon::Context);
    Q_EMIT form.RzTrayIcon1->activated(QSystemTrayIcon::MiddleClick);
    QTest::qWait(10);
    EXPECT_FALSE(form.isVisible());
    // The slide processes events, so it runs after the tray icon's own signal, not inside it.
    Q_EMIT form.RzTrayIcon1->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form.isVisible());
    // The Trigger activation shows the window within five seconds of event processing, even though
    // it is not shown right after the emit.
    EXPECT_TRUE(eventuallyProcessing([&form] { return form.isVisible(); }, 5000));
}

TEST_F(NotifierTest, TrayHintCaptionAndAnimationFollowTheActualEvents)
{
    // The cases run in order on one form. Each hides the window first, so the restore reloads the
    // file just written.
    const struct {
        const char* name;
        QStringList events;
        const char* hint;
        const char* caption;
        bool animating;
    } cases[] = {
        {"none", {QStringLiteral("01.05.1980|1|3|Далеко||||")}, "Нет актуальных событий",
         " Актуальные события (0):", false},
        {"three", threeActualEvents(), "Актуальных событий: 3", " Актуальные события (3):", true},
        {"none again", {}, "Нет актуальных событий", " Актуальные события (0):", false},
    };
    TForm2& form = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeEvents(c.events);
        form.ChangeSate(0);
        form.RzTrayIcon1RestoreApp();
        // Hint and tooltip carry the same text. The caption has a leading space.
        EXPECT_EQ(form.RzTrayIcon1->hint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(form.RzTrayIcon1->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(form.RzGroupBox6->title(), QString::fromUtf8(c.caption));
        // The icon animates only when there is at least one actual event. Right after the restore
        // its picture is still the resting one in every case.
        EXPECT_EQ(form.RzTrayIcon1->isAnimating(), c.animating);
        EXPECT_EQ(form.RzTrayIcon1->picture(), kTrayRestingPicture);
    }
    // The last case left the list empty, so the no-events label remains and reads "no actual
    // events".
    auto* label = form.ScrollBox1->findChild<QLabel*>(QStringLiteral("NoEventsLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Нет актуальных событий"));
}

TEST_F(NotifierTest, TheAnimationCyclesThroughFourDistinctPictures)
{
    // A TrayIcon made on its own, outside any form, already has the program's name as its hint.
    TrayIcon icon;
    EXPECT_EQ(icon.hint(), QStringLiteral("Datelark Notifer"));
    QList<int> seen;
    for (int i = 0; i < 5; ++i) {
        icon.nextFrame();
        seen.append(icon.picture());
    }
    // Five steps give 2, 3, 0, 1, 2: the pictures wrap after index 3 back to 0.
    EXPECT_EQ(seen, (QList<int>{2, 3, 0, 1, 2}));
    EXPECT_NE(trayPicture(0).toImage(), trayPicture(1).toImage());
    EXPECT_NE(trayPicture(2).toImage(), trayPicture(1).toImage());
    EXPECT_FALSE(trayPicture(1).isNull());
    // Indices 0 to 3 have pictures and index 4 gives a null one, so the cycle has four frames.
    EXPECT_TRUE(trayPicture(4).isNull());
}

TEST_F(NotifierTest, MenuAndHeaderPictureStartTheControlCenterExitEndsTheProgram)
{
    TForm2& form = open();
    // The tray icon's context menu is the form's popup menu. The test expects its entries to read
    // Settings and Exit.
    EXPECT_EQ(form.RzTrayIcon1->contextMenu(), form.PopupMenu1);
    EXPECT_EQ(form.N7->text(), QStringLiteral("Настройки"));
    EXPECT_EQ(form.N9->text(), QStringLiteral("Выход"));
    form.N7->trigger();
    form.RzTrayIcon1RestoreApp();
    QTest::mouseClick(form.Image6, Qt::LeftButton);
    const QString controlCenter = installPath(QStringLiteral("/DLK_CC"));
    // Both the settings entry and the header picture start the Control Center from the install
    // folder, so the starter records the same path twice.
    EXPECT_EQ(starter.programs, (QStringList{controlCenter, controlCenter}));
    EXPECT_EQ(form.Image6->toolTip(), QStringLiteral("Вызвать Datelark Control Center"));

    QSignalSpy ended(&form, &TForm2::programEnded);
    // Exit emits programEnded once, takes the tray icon down and empties the shared event list.
    form.N9->trigger();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(form.RzTrayIcon1->isVisible());
    EXPECT_TRUE(ActualEvents.EventsList.empty());
}

TEST_F(NotifierTest, EveryClickablePictureIsAButtonNamedByItsHint)
{
    writeEvents(threeActualEvents());
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    QList<look::PictureLabel*> pictures{form.Image6};
    // Every row adds its status, email and SMS pictures, so three rows plus the header give ten
    // pictures.
    for (EventRow* row : form.rows())
        pictures << row->statusPicture() << row->emailPicture() << row->smsPicture();
    for (look::PictureLabel* picture : pictures) {
        SCOPED_TRACE(picture->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picture);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(picture->toolTip().isEmpty());
        // A screen reader reads each picture's tooltip as its name. The press action and tab focus
        // make it usable from the keyboard.
        EXPECT_EQ(accessible->text(QAccessible::Name), picture->toolTip());
        ASSERT_NE(accessible->actionInterface(), nullptr);
        EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        EXPECT_NE(picture->focusPolicy() & Qt::TabFocus, 0);
    }
    // Pressed from the keyboard, the header picture starts the Control Center.
    form.Image6->setFocus();
    // Space on the focused header picture runs the same start as a click, so the starter records
    // one path.
    QTest::keyClick(form.Image6, Qt::Key_Space);
    EXPECT_EQ(starter.programs, QStringList{installPath(QStringLiteral("/DLK_CC"))});
}

TEST_F(NotifierTest, WithoutANotificationAreaTheWindowComesUpOnceAndStaysUntilClosed)
{
    // With no notification area, the form opens without an icon and brings its window up itself
    // once the event loop runs, within the 100 waits of 10 ms below.
    NotificationArea::force(false);
    writeEvents(threeActualEvents());
    TForm2& form = open();
    EXPECT_TRUE(form.withoutNotificationArea());
    EXPECT_FALSE(form.RzTrayIcon1->isVisible());
    for (int i = 0; i < 100 && !form.isVisible(); ++i)
        QTest::qWait(10);  // the window comes up once the program runs
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Tag(), 1);
    EXPECT_EQ(form.RzLabel6->text(), TForm2::kNoNotificationArea);
    // Timer1 is not running here. Thirty ticks called by hand still leave the window up, twice the
    // fifteen that hide the tray's pop-up.
    EXPECT_FALSE(form.Timer1->isActive());
    for (int tick = 0; tick < 30; ++tick)
        form.Timer1Timer();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.rows().size(), 3);

    // A later start only raises it.
    form.bringUp();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.rows().size(), 3);

    // Only this window shows the header's close button. Its click emits programEnded once and
    // hides the window.
    QToolButton* close = form.RzPanel6->closeButton();
    EXPECT_FALSE(close->isHidden());
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Закрыть"));
    QSignalSpy ended(&form, &TForm2::programEnded);
    close->click();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(form.isVisible());
}

// At login the notifier often starts before the panel: it waits a few seconds for a notification
// area before its window stands in, and a notification area that comes later still gets the bell
// and puts the stand-in window away.
TEST_F(NotifierTest, ANotificationAreaThatComesLateGetsTheBell)
{
    NotificationArea::force(false);
    TForm2::setTrayWait(60000);
    writeEvents(threeActualEvents());
    TForm2& waiting = open();
    QTest::qWait(20);
    EXPECT_FALSE(waiting.isVisible());
    EXPECT_TRUE(waiting.TrayWait->isActive());
    EXPECT_TRUE(waiting.trayWatcher->isWatching());
    NotificationArea::force(true);
    // The check finds the tray: it stops the wait and the watching and puts the icon up. No window
    // appears, not even after more event processing.
    waiting.trayWatcher->check();  // what the MANAGER message of a new tray sets off
    EXPECT_FALSE(waiting.withoutNotificationArea());
    EXPECT_FALSE(waiting.TrayWait->isActive());
    EXPECT_FALSE(waiting.trayWatcher->isWatching());
    EXPECT_TRUE(waiting.RzTrayIcon1->isVisible());
    QTest::qWait(20);
    EXPECT_FALSE(waiting.isVisible());

    // Later than the wait: the window stood in, and goes when the bell is docked.
    NotificationArea::force(false);
    TForm2::setTrayWait(0);
    TForm2& late = open();
    ASSERT_TRUE(eventuallyProcessing([&late] { return late.isVisible(); }, 5000));
    EXPECT_EQ(late.RzLabel6->text(), TForm2::kNoNotificationArea);
    EXPECT_TRUE(late.trayWatcher->isWatching());
    late.trayWatcher->check();  // still no tray: nothing changes
    EXPECT_TRUE(late.isVisible());
    NotificationArea::force(true);
    late.trayWatcher->check();
    EXPECT_FALSE(late.isVisible());
    EXPECT_EQ(late.Tag(), 0);
    EXPECT_TRUE(late.RzTrayIcon1->isVisible());
    EXPECT_EQ(late.RzLabel6->text(), QStringLiteral("Datelark Notifer"));
    EXPECT_TRUE(late.RzPanel6->closeButton()->isHidden());
    EXPECT_TRUE(late.windowFlags().testFlag(Qt::Tool));
    // From now on it is the tray's pop-up: a click slides it in and it slides away again.
    late.RzTrayIcon1RestoreApp();
    EXPECT_TRUE(late.isVisible());
    EXPECT_TRUE(late.Timer1->isActive());
}

// The count of the caption is painted; a screen reader hears it through the accessible name.
TEST_F(NotifierTest, TheCaptionWithTheCountIsHeardByScreenReaders)
{
    writeEvents(threeActualEvents());
    TForm2& form = open();
    // The painted title has a leading space, " Актуальные события (3):". The accessible name
    // leaves it out.
    EXPECT_EQ(form.RzGroupBox6->accessibleName(), QStringLiteral("Актуальные события (3):"));
    // Writing an empty file and restoring the still-hidden window refreshes the accessible count
    // to 0.
    writeEvents({});
    form.RzTrayIcon1RestoreApp();
    EXPECT_EQ(form.RzGroupBox6->accessibleName(), QStringLiteral("Актуальные события (0):"));
}

TEST_F(NotifierTest, AnUnreachableServiceStopsThePollAndLeavesThePicturesAsBuilt)
{
    writeEvents(threeActualEvents());
    TForm2& form = open();
    // The refresh ends with a nonzero code, and a negative one is taken as the failure.
    ASSERT_TRUE(eventually([&form] { return form.statusRefresh().code() != 0; }));
    EXPECT_LT(form.statusRefresh().code(), 0);
    // After that failure the next Timer3 tick stops the poll instead of asking again.
    form.Timer3Timer();
    EXPECT_FALSE(form.Timer3->isActive());
    EXPECT_TRUE(accountState().confirmedPhone.isEmpty());
    for (EventRow* row : form.rows()) {
        // No status came back, so every row keeps picture 4 and the tooltip saying SMS
        // notification is not set up.
        EXPECT_TRUE(showsPicture(row->statusPicture(), look::actionIcon(4)));
        EXPECT_EQ(row->statusPicture()->toolTip(), QStringLiteral("СМС оповещение не настроено. Настроить?"));
    }
    // And the status picture does nothing without a confirmed phone.
    form.ScheduleSMSImageClick(form.rows()[0]->statusPicture());
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
}

TEST_F(NotifierTest, TheModelCopyKeepsItsFixedWidths)
{
    const QString long60 = QString(60, u'7');
    // The date field has 29 characters. The email has 55 letters plus "@x.ru", 60 in all. The
    // phone is 60 sevens and the SID 40 fives.
    writeEvents({
        QStringLiteral("g|1|10|Дни рождения|clRed|0|"),
        QStringLiteral("10.03.1980 и ещё много текста|1|0|Сегодня|") + QString(55, u'a') + QStringLiteral("@x.ru|")
            + long60 + QStringLiteral("|") + QString(40, u'5') + QStringLiteral("|"),
    });
    TForm2& form = open();
    ASSERT_EQ(ActualEvents.EventsList.size(), 1u);
    const TReminderEvent& event = *ActualEvents.EventsList[0];
    // The date is cut to 20 characters. Its first ten still parse, so the day offset is 0. Email
    // and phone drop to 50 characters and the SID to 30.
    EXPECT_EQ(event.EventDate.size(), 20);
    EXPECT_EQ(event.Email.size(), 50);
    EXPECT_EQ(event.Phone.size(), 50);
    EXPECT_EQ(event.SID.size(), 30);
    EXPECT_EQ(event.DayBefore, 0);  // the date still reads
    EXPECT_EQ(form.rows()[0]->groupPicture()->toolTip(), QStringLiteral("Группа: Дни рождения"));

    // The SMS picture passes the phone as the notifier holds it.
    QTest::mouseClick(form.rows()[0]->smsPicture(), Qt::LeftButton);
    // The SMS picture passes the cut phone, 50 sevens, not the 60 in the file.
    EXPECT_EQ(starter.lastArguments, QStringList{QString(50, u'7')});
}

TEST_F(NotifierTest, CutsEveryWidthOfTheModel)
{
    auto event = std::make_shared<TReminderEvent>();
    event->EventDate = QString(25, u'1');
    event->EventGroup = QString(55, u'2');
    event->Email = QString(55, u'3');
    event->Phone = QString(55, u'4');
    event->Status = QString(35, u'5');
    event->StatusDate = QString(35, u'6');
    event->SID = QString(35, u'7');
    event->EventDescription = QString(300, u'8');
    auto group = std::make_shared<TReminderGroup>();
    group->GroupId = QString(25, u'9');
    group->GroupName = QString(300, u'0');
    TEvents events;
    events.EventsList.push_back(event);
    TGroups groups;
    groups.GroupsList.push_back(group);
    // Called directly on a model of its own, the cut gives 20 for the event date and group id, and
    // 50 for group, email and phone. Status, status date and SID get 30.
    cutToNotifierWidths(events, groups);
    EXPECT_EQ(event->EventDate.size(), 20);
    EXPECT_EQ(event->EventGroup.size(), 50);
    EXPECT_EQ(event->Email.size(), 50);
    EXPECT_EQ(event->Phone.size(), 50);
    EXPECT_EQ(event->Status.size(), 30);
    EXPECT_EQ(event->StatusDate.size(), 30);
    EXPECT_EQ(event->SID.size(), 30);
    // Description and group name are given 300 characters and keep all 300.
    EXPECT_EQ(event->EventDescription.size(), 300);  // the description keeps its length
    EXPECT_EQ(group->GroupId.size(), 20);
    EXPECT_EQ(group->GroupName.size(), 300);
}

TEST_F(NotifierTest, TheWheelScrollsTheListFifteenPixelsWithinItsRange)
{
    QStringList lines{QStringLiteral("g|1|10|Дни рождения|clRed|0|")};
    for (int i = 0; i < 10; ++i)
        lines.append(QStringLiteral("1%1.03.1980|1|0|Событие %1||||").arg(i));
    writeEvents(lines);
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    // Processing events lays the rows out, so the scroll bar has its maximum before the wheel is
    // turned.
    QCoreApplication::processEvents();
    QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 30);
    // Turning up at the top stays at 0. Two turns down give 2 × 15 = 30. A hundred more stop at
    // the bar's maximum.
    form.ScrollBox1MouseWheelUp();
    EXPECT_EQ(bar->value(), 0);
    form.ScrollBox1MouseWheelDown();
    form.ScrollBox1MouseWheelDown();
    EXPECT_EQ(bar->value(), 30);
    for (int i = 0; i < 100; ++i)
        form.ScrollBox1MouseWheelDown();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(NotifierTest, FirstRestoreOfADayShowsTheEventsOfTheDaysNothingWasShown)
{
    writeEvents({QStringLiteral("g|1|3|Дни рождения|clRed|0|"), QStringLiteral("05.03.1980|1|0|Пять дней назад||||"),
                 QStringLiteral("11.03.1990|1|0|Завтра||||")});
    // Returns the text of the first visible missed-events caption, or an empty string when none
    // shows.
    const auto missedCaption = [](TForm2& form) {
        // A caption of an earlier build may wait hidden for its deletion.
        for (QLabel* caption : form.ScrollBox1->findChildren<QLabel*>(QStringLiteral("MissedCaption"))) {
            if (!caption->isHidden())
                return caption->text();
        }
        return QString();
    };
    const auto rowTexts = [](TForm2& form) {
        QStringList texts;
        for (const EventRow* row : form.rows())
            texts.append(row->dateLabel()->text() + row->description()->text());
        return texts;
    };
    // The clock is fixed, so the days of the events and the days between restores are known.
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    EXPECT_TRUE(missedCaption(form).isEmpty()) << "the first showing ever misses nothing";
    form.ChangeSate(0);

    // The computer was off until the 10th; the notifier's first restore that day shows what it missed.
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    form.RzTrayIcon1RestoreApp();
    EXPECT_EQ(missedCaption(form), QStringLiteral("Пропущенные события (1)"));
    // The missed event comes first, with its negative offset, above the event of tomorrow. The
    // group title still counts only the one actual event.
    EXPECT_EQ(rowTexts(form), (QStringList{QStringLiteral("05.03 (−5) Пять дней назад"), QStringLiteral("11.03 (+1) Завтра")}));
    EXPECT_EQ(form.RzGroupBox6->title(), QStringLiteral(" Актуальные события (1):"));
    form.ChangeSate(0);

    // A second restore on the same day shows no missed caption, and the missed event is gone from
    // the rows.
    form.RzTrayIcon1RestoreApp();
    EXPECT_TRUE(missedCaption(form).isEmpty()) << "only the first restore of the day";
    EXPECT_EQ(rowTexts(form), QStringList{QStringLiteral("11.03 (+1) Завтра")});
}
