// The row actions and the status refresh of the reminder window against the reference service.

#include "reminder_fixture.h"

#include "dialogs/send_sms_form.h"
#include "look/flat_button.h"
#include "loopback_server.h"
#include "modal_driver.h"
#include "platform/text_file.h"
#include "service/service_address.h"
#include "service/sms_scheduling.h"
#include "service_account.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

using namespace datelark;
using namespace datelark::test;

namespace {

// Exact tooltip texts of the status picture in its four states (queued, not scheduled, sent, not
// set up); the tests compare them verbatim, so any change to the window's wording must be made
// here too.
const QString kQueuedHint = QStringLiteral("СМС оповещение запланировано. Отменить?");
const QString kNoneHint = QStringLiteral("СМС оповещение не запланировано. Запланировать?");
const QString kSentHint = QStringLiteral("СМС о событии Вам отправлено. Запланировать следующее оповещение?");
const QString kNotSetUpHint = QStringLiteral("СМС оповещение не настроено. Настроить?");

// Window tests backed by an in-process reference service. Each test gets four events and a clock
// pinned to a moment a year ahead, so that nothing it schedules is already due.
class ReminderServiceTest : public ReminderWindowTest {
protected:
    void SetUp() override
    {
        // The base setup runs first because it pins today to 10 March 2026; the fixed moment set
        // next must replace that pin, not be overwritten by it.
        ReminderWindowTest::SetUp();
        // The service sends what is due by the real clock; the reminders scheduled here lie ahead.
        Clock::setFixedNow(QDateTime(QDate(QDate::currentDate().year() + 1, 3, 10), QTime(12, 0)));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // service answering requests.
        ASSERT_TRUE(startForRequests(service, 20));
        // Row and EventsList index 0 to 3 are Иван, Мария, Коля and Ольга. Only Иван has an
        // e-mail, and only Иван and Мария have phones. Their dates fall on the pinned day and 2, 5
        // and 8 days after it.
        writeEvents({
            QStringLiteral("g|1|10|Дни рождения|clRed|0|"),
            QStringLiteral("10.03.1980|1|0|Иван|ivan@mail.ru|9021234567||"),
            QStringLiteral("12.03.1980|1|0|Мария||9157654321||"),
            QStringLiteral("15.03.1980|1|0|Коля||||"),
            QStringLiteral("18.03.1980|1|0|Ольга||||"),
        });
    }

    // Gives the service account a confirmed phone; without one every status picture offers to set
    // SMS up instead (see AccountWithoutPhoneOffersToSetSmsUp).
    void confirmPhone() { ServiceAccount(service).confirmPhone(); }

    void scheduleOnService(const QString& description, const QString& sendTime)
    {
        // An ASSERT inside a void helper only returns from the helper; the calling test carries on
        // after a failed schedule.
        ASSERT_FALSE(ServiceAccount(service).scheduleReminder(description, sendTime).isEmpty());
    }

    // Waits until every SMS request of the status pictures has its answer applied.
    static bool waitForSmsAnswers(Tf_01& window)
    {
        // Polls while processing events, because the answers are applied on the window's thread
        // only once the event loop runs.
        return eventuallyProcessing([&window] { return window.smsRequests().pendingCount() == 0; });
    }

    // The refresh worker's outcome reaches the rows only when Timer3Timer runs, so it is called
    // directly rather than waiting for the timer to fire.
    Tf_01& openAndRefresh()
    {
        Tf_01& window = open();
        // EXPECT rather than ASSERT, because a function returning a reference cannot use ASSERT; a
        // refresh that never arrives is still recorded as a failure.
        EXPECT_TRUE(waitForRefresh(window));
        window.Timer3Timer();
        return window;
    }

    ReferenceService service;
};

}  // namespace

// Мария is scheduled for 2099 and stays queued; Коля's time, in 2000, is already past, so the
// service sends it at once and reports it sent. Иван has nothing scheduled.
TEST_F(ReminderServiceTest, RefreshDrawsQueuedSentAndUnscheduledReminders)
{
    confirmPhone();
    scheduleOnService(QStringLiteral("Мария"), QStringLiteral("2099-03-12 10:00:00"));
    scheduleOnService(QStringLiteral("Коля"), QStringLiteral("2000-01-01 10:00:00"));  // due: sent at once

    Tf_01& window = openAndRefresh();
    // Applying the outcome stops Timer3, so one refresh is drawn only once.
    EXPECT_FALSE(window.Timer3->isActive());
    EXPECT_EQ(accountState().confirmedPhone, QStringLiteral("9021234567"));
    const QList<EventRow*> rows = window.rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(ActualEvents.EventsList[1]->Status, QStringLiteral("В очереди"));
    EXPECT_FALSE(ActualEvents.EventsList[1]->SID.isEmpty());
    EXPECT_EQ(ActualEvents.EventsList[2]->Status, QStringLiteral("Отправлено"));

    // Icons 4, 5 and 6 mark not scheduled, queued and sent; the comparison is pixel by pixel,
    // through showsPicture.
    EXPECT_TRUE(showsPicture(rows[0]->statusPicture(), look::actionIcon(4)));
    EXPECT_EQ(rows[0]->statusPicture()->toolTip(), kNoneHint);
    EXPECT_TRUE(showsPicture(rows[1]->statusPicture(), look::actionIcon(5)));
    EXPECT_EQ(rows[1]->statusPicture()->toolTip(), kQueuedHint);
    EXPECT_TRUE(showsPicture(rows[2]->statusPicture(), look::actionIcon(6)));
    EXPECT_EQ(rows[2]->statusPicture()->toolTip(), kSentHint);

    // An error status shows its own picture and keeps the hint it had.
    ActualEvents.EventsList[3]->Status = QStringLiteral("Ошибка");
    window.UpdateStatusesInWindow(window.ScrollBox1);
    EXPECT_TRUE(showsPicture(rows[3]->statusPicture(), look::actionIcon(7)));
    EXPECT_EQ(rows[3]->statusPicture()->toolTip(), kNoneHint);
    // A status the window does not know gets a picture of its own, icon 8.
    ActualEvents.EventsList[3]->Status = QStringLiteral("неизвестно");
    window.UpdateStatusesInWindow(window.ScrollBox1);
    EXPECT_TRUE(showsPicture(rows[3]->statusPicture(), look::actionIcon(8)));
}

TEST_F(ReminderServiceTest, AccountWithoutPhoneOffersToSetSmsUp)
{
    Tf_01& window = openAndRefresh();
    EXPECT_TRUE(accountState().confirmedPhone.isEmpty());
    for (EventRow* row : window.rows())
        EXPECT_EQ(row->statusPicture()->toolTip(), kNotSetUpHint);
    // Without a confirmed phone a click starts the DLK_CC program and asks nothing, so no message
    // box call is recorded.
    window.ScheduleSMSImageClick(window.rows()[0]->statusPicture());
    EXPECT_EQ(starter.programs, QStringList{installPath(QStringLiteral("/DLK_CC"))});
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
}

TEST_F(ReminderServiceTest, SchedulesAndCancelsAReminderEndToEnd)
{
    // N=30 is written before the window opens, so the window reads it when it is created.
    writeSettings({QStringLiteral("N=30")});
    confirmPhone();
    Tf_01& window = openAndRefresh();
    EventRow* row = window.rows()[3];
    const TReminderEventPtr event = ActualEvents.EventsList[3];

    // Answer index 1 is "Нет": the click must leave the event without an identifier and send no
    // request.
    MessageBoxSeam::answerAlways(1);  // "Нет" sends nothing
    window.ScheduleSMSImageClick(row->statusPicture());
    // Timer1 is checked right after the declined question, so it must already be stopped before
    // the question is asked and must not be restarted by a "Нет".
    EXPECT_FALSE(window.Timer1->isActive());  // stopped before the question
    EXPECT_TRUE(event->SID.isEmpty());

    MessageBoxSeam::answerAlways(0);  // a new answer starts a new record
    window.ScheduleSMSImageClick(row->statusPicture());
    // Only the second click reaches the service. Exactly one box call is expected, so the seam's
    // record must have been cleared for the new answer.
    ASSERT_TRUE(waitForSmsAnswers(window));
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls()[0].Txt,
              QStringLiteral("0=Запланировать отправку СМС с напоминанием о событии в день его наступления (в 10:00)?"));
    EXPECT_EQ(event->Status, QStringLiteral("В очереди"));
    EXPECT_FALSE(event->SID.isEmpty());
    EXPECT_TRUE(showsPicture(row->statusPicture(), look::actionIcon(5)));
    EXPECT_EQ(row->statusPicture()->toolTip(), kQueuedHint);
    // The identifier lives in the events file only: it is saved at once.
    const QString eventsPath = installPath(QStringLiteral("/Data/events.txt"));
    // Column 7 (index 6) of each events file line is the identifier. The group line and an
    // unscheduled event both have an empty field there, and value(6) also gives an empty string
    // for shorter lines.
    const auto savedSids = [&eventsPath] {
        QStringList sids;
        for (const QString& line : readTextFile(eventsPath).lines)
            sids.append(line.split(u'|').value(6));
        return sids;
    };
    // Exactly one line carries the new identifier: it was written at once, and only for this
    // event.
    EXPECT_EQ(savedSids().count(event->SID), 1);

    // The service now reports it queued under that identifier.
    window.Timer4Timer();
    ASSERT_TRUE(waitForRefresh(window));
    window.Timer3Timer();
    ASSERT_EQ(ActualEvents.EventsList.size(), 4u);
    const TReminderEventPtr reloaded = ActualEvents.EventsList[3];
    EXPECT_EQ(reloaded->Status, QStringLiteral("В очереди"));
    EXPECT_EQ(reloaded->SID, event->SID);

    row = window.rows()[3];
    // The same picture now offers to cancel; the answer 0 set above still holds.
    window.ScheduleSMSImageClick(row->statusPicture());
    ASSERT_TRUE(waitForSmsAnswers(window));
    EXPECT_EQ(MessageBoxSeam::calls().last().Txt, QStringLiteral("0=Отменить запланированное оповещение?"));
    EXPECT_TRUE(reloaded->SID.isEmpty());
    EXPECT_TRUE(reloaded->Status.isEmpty());
    EXPECT_TRUE(showsPicture(row->statusPicture(), look::actionIcon(4)));
    // The cancel also removes the identifier from the file, not just from memory.
    EXPECT_EQ(savedSids().count(event->SID), 0);
}

TEST_F(ReminderServiceTest, SendSmsFromARowWritesTheEventsFileAfterAPhoneChange)
{
    confirmPhone();
    Tf_01& window = openAndRefresh();
    TSendSMSForm* seen = nullptr;
    // The signal hands over the dialog the row opened, proving it came through the window.
    QObject::connect(&window, &Tf_01::sendSmsFormOpened, [&seen](TSendSMSForm* form) { seen = form; });
    // Runs inside the dialog's modal loop: it checks the prefilled phone of Мария (row 1), types a
    // new one and rejects. Even a rejected dialog must keep the phone change.
    whenModalOpens([](QWidget* modal) {
        auto* form = qobject_cast<TSendSMSForm*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->RzEdit1->text(), QStringLiteral("9157654321"));
        form->RzEdit1->setText(QStringLiteral("9161112233"));
        form->reject();
    });
    window.SendSMSImageClick(window.rows()[1]->smsPicture());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(MessageBoxSeam::calls().last().Txt, QStringLiteral("0=Отправить SMS?"));
    EXPECT_EQ(ActualEvents.EventsList[1]->Phone, QStringLiteral("9161112233"));
    const QStringList saved = readTextFile(installPath(QStringLiteral("/Data/events.txt"))).lines;
    // The whole saved line is compared, so the phone goes into field 6 and no other field changes.
    EXPECT_TRUE(saved.contains(QStringLiteral("12.03.1980|1|0|Мария||9161112233||"))) << saved.join(u'\n').toStdString();
    EXPECT_FALSE(window.Timer1->isActive());
}

TEST_F(ReminderServiceTest, StartedWithAPhoneNumberTheProgramIsTheSendSmsLauncher)
{
    // A ten-digit argument fills the phone field and the send button reports an empty message
    // text; "0" and "X" leave the phone empty and the button reports a missing sender address.
    const struct {
        const char* argument;
        const char* phoneField;
        const char* button;
    } cases[] = {
        {"9021234567", "9021234567", "Текст сообщения пуст"},
        {"0", "", "Адрес отправителя не задан"},
        {"X", "", "Адрес отправителя не задан"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // open() replaces the previous window, so each case gets a fresh one.
        Tf_01& window = open({QString::fromLatin1(c.argument)});
        window.show();
        QString phone;
        QString button;
        bool commandLine = false;
        whenModalOpens([&](QWidget* modal) {
            auto* form = qobject_cast<TSendSMSForm*>(modal);
            ASSERT_NE(form, nullptr);
            phone = form->RzEdit1->text();
            button = form->RzButton7->text();
            commandLine = form->commandLineMode();
            form->reject();
        });
        // FormActivate opens the dialog modally; the handler above runs inside it, and the checks
        // below run after the dialog has closed.
        window.FormActivate();
        EXPECT_EQ(phone, QString::fromUtf8(c.phoneField));
        EXPECT_EQ(button, QString::fromUtf8(c.button));
        EXPECT_TRUE(commandLine);
        EXPECT_EQ(window.alphaBlendValue(), 0);  // invisible behind the dialog
        EXPECT_FALSE(window.isVisible());         // and the program ends with the dialog
    }
}

// The one-minute rebuild and the status poll fire inside the real modal loops of the row actions,
// before the user answers.
namespace {

QPushButton* boxButton(QWidget* box, const char* name)
{
    // Looks the button up by its object name.
    return box->findChild<QPushButton*>(QLatin1String(name));
}

// Fires the window's timers inside the open modal, as a minute boundary would, then acts.
void fireTimersInside(Tf_01& window, QWidget* modal)
{
    // Refresh start, refresh apply, then the other two timers, in the order in which a minute
    // boundary could bring them due.
    window.Timer4Timer();
    window.Timer3Timer();
    window.Timer1Timer();
    window.Timer2Timer();
    // The short wait lets queued work run inside the modal, where a rebuild would delete rows.
    QTest::qWait(20);
    // The modal must survive its timers; as an ASSERT in a helper, a failure only returns from
    // this function.
    ASSERT_TRUE(modal->isVisible());
}

}  // namespace

TEST_F(ReminderServiceTest, RebuildFallingDueUnderTheScheduleQuestionWaitsForTheAnswer)
{
    confirmPhone();
    Tf_01& window = openAndRefresh();
    // The real box runs its own nested event loop, which is where the timers could otherwise
    // rebuild the rows.
    MessageBoxSeam::reset();  // the real box with its own event loop
    // QPointer becomes null once the row is deleted, which shows when the rebuild actually ran.
    QPointer<EventRow> row = window.rows()[3];
    bool rowAliveInside = false;
    whenModalOpens([&](QWidget* box) {
        fireTimersInside(window, box);
        // The row still exists inside the question, so the rebuild waited for the answer.
        rowAliveInside = !row.isNull() && row->isVisibleTo(window.ScrollBox1);
        boxButton(box, "RzButton1")->click();  // "Да"
    });
    window.ScheduleSMSImageClick(row->statusPicture());
    EXPECT_TRUE(rowAliveInside);

    // The rebuild that fell due under the question runs once the question is gone, while the
    // request is under way; the answer goes to the same event in the rebuilt list, and the row
    // that shows it now shows it queued.
    ASSERT_TRUE(waitForSmsAnswers(window));
    // The row is gone afterwards: the deferred rebuild did run.
    EXPECT_TRUE(row.isNull());
    // Index 3 is still Ольга after the rebuild, so the answer reached the same event in the new
    // list.
    EXPECT_EQ(ActualEvents.EventsList[3]->EventDescription, QStringLiteral("Ольга"));
    EXPECT_EQ(ActualEvents.EventsList[3]->Status, QStringLiteral("В очереди"));
    EXPECT_FALSE(ActualEvents.EventsList[3]->SID.isEmpty());
    EXPECT_TRUE(showsPicture(window.rows()[3]->statusPicture(), look::actionIcon(5)));

    // The service reports the reminder it booked.
    ASSERT_TRUE(waitForRefresh(window));
    window.Timer3Timer();
    ASSERT_EQ(window.rows().size(), 4);
    EXPECT_EQ(ActualEvents.EventsList[3]->Status, QStringLiteral("В очереди"));
    EXPECT_TRUE(showsPicture(window.rows()[3]->statusPicture(), look::actionIcon(5)));
}

TEST_F(ReminderServiceTest, RebuildUnderTheEmailAndSmsQuestionsKeepsTheirEvent)
{
    Tf_01& window = openAndRefresh();
    MessageBoxSeam::reset();
    whenModalOpens([&](QWidget* box) {
        fireTimersInside(window, box);
        boxButton(box, "RzButton1")->click();
    });
    window.SendEmailImageClick(window.rows()[0]->emailPicture());
    // The mail link still goes to Иван after rebuilds fell due under the question.
    EXPECT_EQ(opener.urls, QStringList{QStringLiteral("mailto:ivan@mail.ru?subject=Datelark 3.2016.1201.3")});
    // Gives the deferred rebuild time to run, so the row count is checked after it.
    QTest::qWait(50);
    ASSERT_EQ(window.rows().size(), 4);
}

TEST_F(ReminderServiceTest, PhoneTypedInTheSendSmsDialogSurvivesARebuildUnderIt)
{
    Tf_01& window = openAndRefresh();
    MessageBoxSeam::reset();
    QPointer<EventRow> row = window.rows()[1];
    bool rowAliveInside = false;
    whenModalOpens([&](QWidget* box) {
        fireTimersInside(window, box);
        boxButton(box, "RzButton1")->click();  // "Да": the dialog opens next
        // Armed inside the first box, so it catches the send dialog that "Да" opens next.
        whenModalOpens(
            [&](QWidget* modal) {
                auto* form = qobject_cast<TSendSMSForm*>(modal);
                ASSERT_NE(form, nullptr);
                fireTimersInside(window, form);
                // Checked between the two timer bursts: the row must outlive both rebuilds that
                // fall due under the dialog.
                rowAliveInside = !row.isNull();
                form->RzEdit1->setText(QStringLiteral("9161112233"));
                fireTimersInside(window, form);
                form->reject();
            },
            box);
    });
    window.SendSMSImageClick(row->smsPicture());
    EXPECT_TRUE(rowAliveInside);
    const QStringList saved = readTextFile(installPath(QStringLiteral("/Data/events.txt"))).lines;
    // The typed phone reaches the file even though the dialog was rejected and rebuilds fell due
    // while it was open.
    EXPECT_TRUE(saved.contains(QStringLiteral("12.03.1980|1|0|Мария||9161112233||"))) << saved.join(u'\n').toStdString();

    // The deferred rebuild reads the file back with the new phone.
    QTest::qWait(50);
    // The rebuild ran only after the dialog, and it read the phone back from the file.
    EXPECT_TRUE(row.isNull());
    ASSERT_EQ(ActualEvents.EventsList.size(), 4u);
    EXPECT_EQ(ActualEvents.EventsList[1]->Phone, QStringLiteral("9161112233"));
}

TEST_F(ReminderServiceTest, RebuildsFallingDueUnderSeveralModalsRunOnceAfterTheLast)
{
    Tf_01& window = openAndRefresh();
    MessageBoxSeam::reset();
    int builds = 0;
    // Counts completed rebuilds. Three timer bursts across two modals must give none during them
    // and exactly one after.
    QObject::connect(&window, &Tf_01::rowsRebuilt, [&builds] { ++builds; });
    whenModalOpens([&](QWidget* box) {
        fireTimersInside(window, box);
        fireTimersInside(window, box);
        boxButton(box, "RzButton1")->click();
        whenModalOpens(
            [&](QWidget* modal) {
                fireTimersInside(window, modal);
                static_cast<QDialog*>(modal)->reject();
            },
            box);
    });
    window.SendSMSImageClick(window.rows()[1]->smsPicture());
    EXPECT_EQ(builds, 0);
    QTest::qWait(50);
    EXPECT_EQ(builds, 1);
}

TEST_F(ReminderServiceTest, LauncherModeNeverShowsTheReminderWindow)
{
    // N=5 is written before the window opens, so the window reads it when it is created.
    writeSettings({QStringLiteral("N=5")});
    const struct {
        const char* argument;
        bool launcher;
    } cases[] = {{"9021234567", true}, {"0", true}, {"X", true}, {"x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        Tf_01& window = open({QString::fromLatin1(c.argument)});
        EXPECT_EQ(window.isSendSmsLauncher(), c.launcher);
        bool finished = false;
        QObject::connect(&window, &Tf_01::sendSmsLauncherFinished, [&finished] { finished = true; });
        bool visibleInside = true;
        bool dialogOpened = false;
        // The handler returned here stays armed until a modal opens or it is turned off.
        auto armed = whenModalOpens([&](QWidget* modal) {
            auto* form = qobject_cast<TSendSMSForm*>(modal);
            ASSERT_NE(form, nullptr);
            dialogOpened = true;
            // A refresh and the other timers inside the dialog leave the window hidden too.
            fireTimersInside(window, form);
            visibleInside = window.isVisible();
            form->reject();
        });
        window.start();
        if (!c.launcher) {
            *armed = false;
            EXPECT_TRUE(window.isVisible());
            continue;
        }
        // Waits up to 300 × 10 ms, about 3 s, for the launcher to report that it has finished.
        for (int i = 0; i < 300 && !finished; ++i)
            QTest::qWait(10);
        EXPECT_TRUE(dialogOpened);
        EXPECT_FALSE(visibleInside);
        EXPECT_TRUE(finished);
        EXPECT_FALSE(window.isVisible());
    }
}

// The service takes its time over the schedule request (the transport waits up to a minute): the
// request goes out on a worker, the window stays responsive, the row's status picture shows it
// busy and a second click on it is ignored; the answer, when it comes, queues the event.
TEST_F(ReminderWindowTest, ASlowServiceNeverFreezesTheWindow)
{
    // The held reply carries "4711", the identifier the event should get once the reply is
    // released.
    HeldAnswer held("4711");
    LoopbackServer slow([&held](const RecordedRequest& request) {
        // Every other request fails at once, so the refresh ends quickly while the schedule
        // request hangs.
        if (!request.requestLine.contains("dlk_add_sch_sms"))
            return Reply::close();  // the account refresh fails at once
        return held.wait();
    });
    // Reset at the end of the test, so later tests use the default service address again.
    setServiceUrlOverride(slow.url(QString()));
    writeSettings({QStringLiteral("N=30")});
    writeEvents({QStringLiteral("g|1|10|Дни рождения|clRed|0|"), QStringLiteral("12.03.1980|1|0|Мария||||")});
    Tf_01& window = open();
    ASSERT_TRUE(waitForRefresh(window));
    // The failed refresh confirmed no phone, so the test sets one directly to make the click
    // schedule.
    accountState().confirmedPhone = QStringLiteral("9021234567");
    EventRow* row = window.rows()[0];
    const TReminderEventPtr event = ActualEvents.EventsList[0];

    window.ScheduleSMSImageClick(row->statusPicture());
    // The click returns while the reply is still held: the request went out on a worker.
    EXPECT_FALSE(held.answered());  // back before the service answered
    EXPECT_TRUE(row->isBusy());
    EXPECT_EQ(row->statusPicture()->toolTip(), EventRow::kBusyHint);
    const auto scheduleRequests = [&slow] {
        int count = 0;
        for (const RecordedRequest& request : slow.requests())
            count += request.requestLine.contains("dlk_add_sch_sms") ? 1 : 0;
        return count;
    };
    // Exactly one schedule request reached the server.
    ASSERT_TRUE(eventuallyProcessing([&] { return scheduleRequests() == 1; }));

    // Responsive: its timers fire, and a second click on the busy picture asks and sends nothing.
    bool timerFired = false;
    // A single-shot timer on the window fires only if its event loop keeps running.
    QTimer::singleShot(10, &window, [&timerFired] { timerFired = true; });
    EXPECT_TRUE(eventuallyProcessing([&timerFired] { return timerFired; }, 5000));
    window.ScheduleSMSImageClick(row->statusPicture());
    // The second click asks no new question: the message box was still called only once.
    EXPECT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_TRUE(event->SID.isEmpty());

    held.release();
    ASSERT_TRUE(eventuallyProcessing([&window] { return window.smsRequests().pendingCount() == 0; }));
    // Releasing the reply applies it without the request being sent again.
    EXPECT_EQ(scheduleRequests(), 1);
    EXPECT_EQ(event->SID, QStringLiteral("4711"));
    EXPECT_EQ(event->Status, QStringLiteral("В очереди"));
    EXPECT_FALSE(row->isBusy());
    EXPECT_TRUE(showsPicture(row->statusPicture(), look::actionIcon(5)));
    EXPECT_EQ(row->statusPicture()->toolTip(), kQueuedHint);
    setServiceUrlOverride(QString());
}
