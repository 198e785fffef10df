// The row actions and the status refresh of the notifier against the reference service.

#include "notifier_fixture.h"

#include "dialogs/msg_box_form.h"
#include "modal_driver.h"
#include "service_account.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace datelark;
using namespace datelark::test;

namespace {

// Tooltips of the status picture for three states: queued, not queued, and no confirmed phone.
const QString kQueuedHint = QStringLiteral("СМС оповещение запланировано. Отменить?");
const QString kNoneHint = QStringLiteral("СМС оповещение не запланировано. Запланировать?");
const QString kNotSetUpHint = QStringLiteral("СМС оповещение не настроено. Настроить?");
// Questions carry a "0=" prefix, and the box shows the text after it. That is why the labels are
// compared with mid(2) while the seam records the full text.
const QString kScheduleQuestion =
    QStringLiteral("0=Запланировать отправку СМС с напоминанием о событии в день его наступления (в 10:00)?");
const QString kCancelQuestion = QStringLiteral("0=Отменить запланированное оповещение?");

// In list order the events are: row 0 Иван with email and phone, row 1 Мария whose phone is only
// spaces, row 2 Коля with a phone, and row 3 Ольга with neither.
class NotifierServiceTest : public NotifierTest {
protected:
    void SetUp() override
    {
        NotifierTest::SetUp();
        // The service sends what is due by the real clock; the reminders scheduled here lie ahead.
        Clock::setFixedNow(QDateTime(QDate(QDate::currentDate().year() + 1, 3, 10), QTime(12, 0)));
        ASSERT_TRUE(startForRequests(service, 20));
        writeEvents({
            QStringLiteral("g|1|10|Дни рождения|clRed|0|"),
            QStringLiteral("10.03.1980|1|0|Иван|ivan@mail.ru|9021234567||"),
            QStringLiteral("12.03.1980|1|0|Мария||   ||"),
            QStringLiteral("15.03.1980|1|0|Коля||9157654321||"),
            QStringLiteral("18.03.1980|1|0|Ольга||||"),
        });
    }

    // After this the account's confirmed phone is Иван's 9021234567, as the first test checks.
    void confirmPhone() { ServiceAccount(service).confirmPhone(); }

    void scheduleOnService(const QString& description)
    {
        // A non-empty answer is the reminder's identifier on the service.
        ASSERT_FALSE(ServiceAccount(service).scheduleReminder(description, QStringLiteral("2099-03-12 10:00:00")).isEmpty());
    }

    // The form's timers do not fire on their own here, so once the refresh has answered, the poll
    // handler Timer3Timer is run by hand to apply it.
    TForm2& openAndRefresh()
    {
        TForm2& form = open();
        EXPECT_TRUE(waitForRefresh(form));
        form.Timer3Timer();
        return form;
    }

    // Starts a new refresh, as a restore does, without rebuilding the rows.
    static void restartRefresh(TForm2& form)
    {
        form.statusRefresh().start();
        form.statusPoll().start();
    }

    ReferenceService service;
};

}  // namespace

TEST_F(NotifierServiceTest, RefreshRedrawsTheStatusPicturesOnlyWhenTheRowsMatchTheEvents)
{
    confirmPhone();
    scheduleOnService(QStringLiteral("Мария"));

    // The actual events changed under the list: the statuses arrive, the pictures are left alone.
    TForm2& form = open();
    ASSERT_EQ(form.listedCount(), 4);
    // A fifth event makes the list longer than the four rows. The poll below therefore writes
    // statuses into the model but leaves the pictures as they were drawn before the phone was
    // known.
    ActualEvents.EventsList.push_back(std::make_shared<TReminderEvent>());
    ASSERT_TRUE(waitForRefresh(form));
    form.Timer3Timer();
    EXPECT_FALSE(form.Timer3->isActive());
    EXPECT_EQ(accountState().confirmedPhone, QStringLiteral("9021234567"));
    EXPECT_EQ(ActualEvents.EventsList[1]->Status, QStringLiteral("В очереди"));
    EXPECT_TRUE(showsPicture(form.rows()[1]->statusPicture(), look::actionIcon(4)));
    EXPECT_EQ(form.rows()[1]->statusPicture()->toolTip(), kNotSetUpHint);

    // As many rows as events: redrawn.
    form.ChangeSate(0);
    // Hiding and restoring the window brings rows and events back into step, so this poll redraws:
    // Мария shows queued and Иван not queued.
    form.RzTrayIcon1RestoreApp();
    ASSERT_TRUE(waitForRefresh(form));
    form.Timer3Timer();
    const QList<EventRow*> rows = form.rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(showsPicture(rows[1]->statusPicture(), look::actionIcon(5)));
    EXPECT_EQ(rows[1]->statusPicture()->toolTip(), kQueuedHint);
    EXPECT_EQ(rows[0]->statusPicture()->toolTip(), kNoneHint);
}

TEST_F(NotifierServiceTest, ARowThatScrollsIntoViewAfterTheRefreshDrawsItsStatus)
{
    QStringList lines{QStringLiteral("g|1|10|Дни рождения|clRed|0|")};
    // Thirty events fall on 10 to 19 March, three per day, so Событие 29 falls on 19.03 and comes
    // last in the list.
    for (int i = 0; i < 30; ++i)
        lines.append(QStringLiteral("1%1.03.1980|1|0|Событие %2||||").arg(i % 10).arg(i));
    writeEvents(lines);
    confirmPhone();
    scheduleOnService(QStringLiteral("Событие 29"));
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    ASSERT_TRUE(waitForRefresh(form));
    form.Timer3Timer();
    ASSERT_EQ(form.listedCount(), 30);
    const int last = 29;
    ASSERT_EQ(ActualEvents.EventsList[last]->EventDescription, QStringLiteral("Событие 29"));
    EXPECT_EQ(form.rowWithTag(last), nullptr);  // far below the visible part: not built yet

    QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
    // Scrolling to the end builds the last rows. They take their status from the refresh already
    // applied, without another poll.
    bar->setValue(bar->maximum());
    EventRow* row = form.rowWithTag(last);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(showsPicture(row->statusPicture(), look::actionIcon(5)));
    EXPECT_EQ(row->statusPicture()->toolTip(), kQueuedHint);
    EXPECT_EQ(form.rowWithTag(last - 1)->statusPicture()->toolTip(), kNoneHint);
}

TEST_F(NotifierServiceTest, TheNewestLoadsRefreshWins)
{
    confirmPhone();
    TForm2& form = open();
    ASSERT_TRUE(waitForRefresh(form));  // answered before "Коля" was scheduled
    scheduleOnService(QStringLiteral("Коля"));
    // The restore starts a newer refresh, which sees Коля scheduled, and the poll applies that
    // answer rather than the earlier one.
    form.RzTrayIcon1RestoreApp();
    ASSERT_TRUE(waitForRefresh(form));
    form.Timer3Timer();
    EXPECT_EQ(ActualEvents.EventsList[2]->Status, QStringLiteral("В очереди"));
    EXPECT_TRUE(showsPicture(form.rows()[2]->statusPicture(), look::actionIcon(5)));
}

TEST_F(NotifierServiceTest, SchedulesAndCancelsWhileThePollFiresInsideTheQuestion)
{
    MessageBoxSeam::reset();  // real boxes, answered from inside their modal loops
    confirmPhone();
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    ASSERT_TRUE(waitForRefresh(form));
    form.Timer3Timer();
    ASSERT_FALSE(accountState().confirmedPhone.isEmpty());
    const TReminderEventPtr event = ActualEvents.EventsList[3];
    EventRow* row = form.rows()[3];

    // Arms a handler for the next modal box. It restarts the refresh, records the question, and
    // lets the refresh, the poll and 20 ticks of Timer1 run while the box is open. Only then does
    // it press button 0 (RzButton1) or 1 (RzButton2), so the poll is shown to run inside the
    // question.
    const auto answerInside = [&](int button, QString* question) {
        restartRefresh(form);
        whenModalOpens([&form, button, question](QWidget* modal) {
            auto* box = qobject_cast<TMsgBoxForm*>(modal);
            ASSERT_NE(box, nullptr);
            *question = box->paragraphLabels().isEmpty() ? QString() : box->paragraphLabels().first()->text();
            // The refresh answers and the poll redraws the rows before the user answers.
            ASSERT_TRUE(waitForRefresh(form));
            form.Timer3Timer();
            // Once the poll has applied the outcome, Timer3 is expected to be stopped.
            EXPECT_FALSE(form.Timer3->isActive());
            for (int tick = 0; tick < 20; ++tick)
                form.Timer1Timer();
            if (button == 0)
                box->RzButton1Click();
            else
                box->RzButton2Click();
        });
    };

    // The window would hide at the first tick after an answer; the clicks here come before it.
    // The request goes out on a worker; its answer comes to the poll of the requests.
    const auto clickStatus = [&] {
        QTest::mouseClick(row->statusPicture(), Qt::LeftButton);
        form.Timer1->stop();
        // The request counts as done when no schedule request is pending; by then its answer has
        // reached the row and the event.
        ASSERT_TRUE(eventuallyProcessing([&form] { return form.smsRequests().pendingCount() == 0; }));
    };

    QString question;
    answerInside(1, &question);  // "Нет" sends nothing
    clickStatus();
    EXPECT_EQ(question, kScheduleQuestion.mid(2));
    EXPECT_TRUE(event->SID.isEmpty());
    EXPECT_TRUE(form.isVisible());

    // Answering yes schedules the reminder. The service's identifier, at most 30 characters, is
    // stored, and the picture switches to queued.
    answerInside(0, &question);
    clickStatus();
    EXPECT_EQ(question, kScheduleQuestion.mid(2));
    EXPECT_EQ(event->Status, QStringLiteral("В очереди"));
    ASSERT_FALSE(event->SID.isEmpty());
    EXPECT_LE(event->SID.size(), 30);
    EXPECT_TRUE(showsPicture(row->statusPicture(), look::actionIcon(5)));
    EXPECT_EQ(row->statusPicture()->toolTip(), kQueuedHint);

    // The service now reports it queued under that identifier.
    const QString sid = event->SID;
    // A fresh refresh must report the same identifier as queued.
    restartRefresh(form);
    ASSERT_TRUE(waitForRefresh(form));
    form.Timer3Timer();
    EXPECT_EQ(event->Status, QStringLiteral("В очереди"));
    EXPECT_EQ(event->SID, sid);

    // A queued row asks to cancel instead, and yes clears both identifier and status.
    answerInside(0, &question);
    clickStatus();
    EXPECT_EQ(question, kCancelQuestion.mid(2));
    EXPECT_TRUE(event->SID.isEmpty());
    EXPECT_TRUE(event->Status.isEmpty());
    EXPECT_TRUE(showsPicture(row->statusPicture(), look::actionIcon(4)));
    EXPECT_EQ(row->statusPicture()->toolTip(), kNoneHint);

    // And no longer reports it.
    restartRefresh(form);
    ASSERT_TRUE(waitForRefresh(form));
    form.Timer3Timer();
    EXPECT_TRUE(event->Status.isEmpty());
}

TEST_F(NotifierServiceTest, WithoutAConfirmedPhoneTheStatusPictureDoesNothing)
{
    // Without confirmPhone the account has no confirmed phone. Every row offers setup, and a click
    // neither asks anything nor starts a program.
    TForm2& form = openAndRefresh();
    EXPECT_TRUE(accountState().confirmedPhone.isEmpty());
    for (EventRow* row : form.rows())
        EXPECT_EQ(row->statusPicture()->toolTip(), kNotSetUpHint);
    form.ScheduleSMSImageClick(form.rows()[0]->statusPicture());
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
    EXPECT_TRUE(starter.programs.isEmpty());
}

TEST_F(NotifierServiceTest, TheSmsPictureStartsTheReminderProgramWithThePhoneOrZero)
{
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    const QString reminderProgram = installPath(QStringLiteral("/DLK"));
    // Rows 2 and 0 pass their phone. Мария's phone of spaces and Ольга's empty one both pass "0".
    const struct {
        int row;
        const char* argument;
    } cases[] = {{2, "9157654321"}, {1, "0"}, {3, "0"}, {0, "9021234567"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        starter.programs.clear();
        QTest::mouseClick(form.rows()[c.row]->smsPicture(), Qt::LeftButton);
        EXPECT_EQ(starter.programs, QStringList{reminderProgram});
        EXPECT_EQ(starter.lastArguments, QStringList{QString::fromLatin1(c.argument)});
    }
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());  // no question first
}

TEST_F(NotifierServiceTest, TheEmailPictureAsksAndOpensAMailToTheContact)
{
    TForm2& form = open();
    form.RzTrayIcon1RestoreApp();
    MessageBoxSeam::answerAlways(1);
    // With answer 1 the mail is declined and nothing is opened.
    QTest::mouseClick(form.rows()[0]->emailPicture(), Qt::LeftButton);
    EXPECT_TRUE(opener.urls.isEmpty());
    MessageBoxSeam::answerAlways(0);
    QTest::mouseClick(form.rows()[0]->emailPicture(), Qt::LeftButton);
    // Row 1 has no email, yet a mail still opens, with an empty recipient; the subject is the same
    // for both rows.
    QTest::mouseClick(form.rows()[1]->emailPicture(), Qt::LeftButton);
    ASSERT_EQ(MessageBoxSeam::calls().size(), 2);  // a new answer starts a new record
    EXPECT_EQ(MessageBoxSeam::calls()[0].Txt, QStringLiteral("0=Отправить электронное письмо?"));
    EXPECT_EQ(opener.urls, (QStringList{
                               QStringLiteral("mailto:ivan@mail.ru?subject=Datelark Notifer v. 3.2016.1201.3 "),
                               QStringLiteral("mailto:?subject=Datelark Notifer v. 3.2016.1201.3 "),
                           }));
}
