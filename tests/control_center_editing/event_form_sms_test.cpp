// The event dialog's SMS reminder choice: balance check, questions, scheduling and cancelling.

#include "editing_fixture.h"

#include "cc_editing/event_form.h"
#include "loopback_server.h"
#include "model/status_words.h"
#include "service/message_statuses.h"
#include "service/service_address.h"

#include <QComboBox>
#include "cc_editing/date_field.h"
#include <QPlainTextEdit>
#include <QTimer>


using namespace datelark;
using namespace datelark::test;

namespace {

// Each text carries the colour prefix the seam records; real boxes show it stripped, through
// shown().
const QString kBalanceTooLow =
    QStringLiteral("0=Ваш баланс недостаточен для отправки СМС напоминаний, либо отсутствует соединение с Интернет");
const QString kScheduleQuestion =
    QStringLiteral("0=Запланировать отправку СМС с напоминанием о событии в день его наступления (в 10:00)?");
const QString kCancelQuestion = QStringLiteral("0=Отменить запланированную отправку уведомления о событии?");

// The markup's text without its colour, as the box shows it.
QString shown(const QString& markup)
{
    // Without an '=', indexOf gives -1, so the whole string is returned.
    return markup.mid(markup.indexOf(u'=') + 1);
}

QString russianText(int length)
{
    // For length 150: 18 copies of the 8-character word give 144, a 19th passes 150, left(150)
    // ends in "событи" with no space to trim, and the added "я" makes 151 characters.
    QString text;
    while (text.size() < length)
        text += QStringLiteral("событие ");
    return text.left(length).trimmed() + QStringLiteral("я");
}

// With no service, one group, and the balance and phone left as SetUp's reset account state has
// them.
class EventSmsTest : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    }
};

// The service variant adds the same group after the service fixture's SetUp.
class EventSmsServiceTest : public EditingServiceTest {
protected:
    void SetUp() override
    {
        EditingServiceTest::SetUp();
        addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    }

    // Adds an event through the dialog with the SMS reminder chosen; the question is answered
    // "Да" from inside its own modal loop.
    TReminderEventPtr addScheduled(const QString& description, QStringList* boxes = nullptr)
    {
        // Resetting the seam shows real boxes, which the answerer then answers with the first
        // button, "Да", for up to two boxes.
        MessageBoxSeam::reset();
        BoxAnswerer answerer(host, {0, 0});
        host.mode = QStringLiteral("a");
        TForm2 form(host, nullptr);
        form.show();
        // startService puts now at 10 March of next year, so the day of this date, 15 March, still
        // lies ahead for the service.
        form.RzDateTimeEdit1->setDate(QDate(1980, 3, 15));
        form.RzMemo1->setPlainText(description);
        form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsPlanned);
        // The choice must survive its question before "Готово" is pressed.
        EXPECT_EQ(form.RzImageComboBox2->currentIndex(), TForm2::kSmsPlanned);
        EXPECT_TRUE(pressDoneAndWaitForAnswer(form));
        if (boxes)
            *boxes = answerer.texts;
        // Only "Готово" with the answer received moves the state to kSmsSchedule; choosing alone
        // leaves kSmsNone.
        EXPECT_EQ(form.SmsState, TForm2::kSmsSchedule);
        return form.E1;
    }

    // Asks the reference service which reminders it holds.
    static std::vector<StatusRecord> serviceReminders() { return QueryMessageStatuses().records; }
};

}  // namespace

// Choosing the reminder asks one box: with balance 0 a warning (icon 2, one button) and a fall
// back to "Нет"; otherwise the question (icon 1, two buttons), where "Нет" falls back, "Да" keeps
// it, and a balance of 1 is enough.
TEST_F(EventSmsTest, ChoiceAsksAndFallsBack)
{
    const struct {
        const char* name;
        int balance;
        int answer;
        QString box;
        int icon;
        int buttons;
        int kept;
    } cases[] = {
        {"balance 0", 0, 0, kBalanceTooLow, 2, 0, TForm2::kSmsNo},
        {"enough, Нет", 5, 1, kScheduleQuestion, 1, 1, TForm2::kSmsNo},
        {"enough, Да", 5, 0, kScheduleQuestion, 1, 1, TForm2::kSmsPlanned},
        {"exactly enough", 1, 0, kScheduleQuestion, 1, 1, TForm2::kSmsPlanned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        accountState().balance = c.balance;
        MessageBoxSeam::answerAlways(c.answer);
        MessageBoxSeam::clearCalls();
        TForm2 form(host, nullptr);
        form.show();
        form.RzMemo1->setPlainText(QStringLiteral("Юбилей"));
        form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsPlanned);
        ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
        EXPECT_EQ(MessageBoxSeam::calls()[0].Txt, c.box);
        EXPECT_EQ(MessageBoxSeam::calls()[0].T, c.icon);
        EXPECT_EQ(MessageBoxSeam::calls()[0].BT, c.buttons);
        EXPECT_EQ(form.RzImageComboBox2->currentIndex(), c.kept);
        // Choosing alone sends nothing, so the state stays kSmsNone in every case.
        EXPECT_EQ(form.SmsState, TForm2::kSmsNone);
    }
}

TEST_F(EventSmsTest, ScheduledEventOpensScheduledAndAsksBeforeCancelling)
{
    const TReminderEventPtr event =
        addEvent(QStringLiteral("15.03.1980"), QStringLiteral("1"), QStringLiteral("Иван"), kStatusQueued);
    host.mode = QStringLiteral("e");

    // Without a confirmed phone the dialog cannot tell: "Нет", state 0.
    {
        TForm2 form(host, event);
        form.show();
        EXPECT_EQ(form.SmsState, TForm2::kSmsNone);
        EXPECT_EQ(form.RzImageComboBox2->currentIndex(), TForm2::kSmsNo);
    }

    accountState().confirmedPhone = QStringLiteral("9021234567");
    TForm2 form(host, event);
    form.show();
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());  // opening asks nothing
    EXPECT_EQ(form.SmsState, TForm2::kSmsScheduled);
    EXPECT_EQ(form.RzImageComboBox2->currentIndex(), TForm2::kSmsPlanned);

    // Answering "Нет" to the cancel question puts the choice back to planned.
    MessageBoxSeam::answerAlways(1);
    form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsNo);
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls()[0].Txt, kCancelQuestion);
    EXPECT_EQ(MessageBoxSeam::calls()[0].BT, 1);
    EXPECT_EQ(form.RzImageComboBox2->currentIndex(), TForm2::kSmsPlanned);

    MessageBoxSeam::answerAlways(0);
    MessageBoxSeam::clearCalls();
    form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsNo);
    EXPECT_EQ(form.RzImageComboBox2->currentIndex(), TForm2::kSmsNo);
    // Back to scheduled within the same opening: it still has its reminder, nothing to ask.
    form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsPlanned);
    // The one call is the accepted cancel question; returning to planned in the same opening asks
    // nothing more.
    EXPECT_EQ(MessageBoxSeam::calls().size(), 1);
}

// With SetUp's reset balance, the warning appears as a real box; it must have one button, stay
// open through at least two host timer ticks, and leave an event saved without a SID.
TEST_F(EventSmsTest, BalanceMessageIsAnsweredInsideItsOwnLoop)
{
    MessageBoxSeam::reset();
    BoxAnswerer answerer(host, {0});
    TForm2 form(host, nullptr);
    form.show();
    form.RzMemo1->setPlainText(QStringLiteral("Юбилей"));
    form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsPlanned);
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.texts[0], shown(kBalanceTooLow));
    EXPECT_FALSE(answerer.twoButtons[0]);
    EXPECT_GE(answerer.ticksWhileOpen[0], 2);
    EXPECT_EQ(form.RzImageComboBox2->currentIndex(), TForm2::kSmsNo);
    form.RzButton1Click();
    ASSERT_EQ(Events.EventsList.size(), 1u);
    EXPECT_TRUE(Events.EventsList[0]->SID.isEmpty());
}

// With 20 on the balance, the one question is answered "Да", the event gets a SID and the queued
// status, and the service holds one reminder with that SID, the description after "Reminder: " and
// code "0".
TEST_F(EventSmsServiceTest, SchedulesTheNewEventWithEnoughBalance)
{
    startService(20);
    QStringList boxes;
    const TReminderEventPtr event = addScheduled(QStringLiteral("День рождения Ивана"), &boxes);
    EXPECT_EQ(boxes, QStringList{shown(kScheduleQuestion)});
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(event->SID.isEmpty());
    EXPECT_EQ(event->Status, kStatusQueued);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass of the request is gone

    const std::vector<StatusRecord> reminders = serviceReminders();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].sid, event->SID);
    EXPECT_EQ(reminders[0].text, QStringLiteral("Reminder: День рождения Ивана"));
    EXPECT_EQ(reminders[0].code, QStringLiteral("0"));
}

// A reminder made through addScheduled is cancelled in a second, editing dialog; its answer must
// clear SID and status, and the service must hold nothing.
TEST_F(EventSmsServiceTest, CancelsTheScheduledReminder)
{
    startService(20);
    const TReminderEventPtr event = addScheduled(QStringLiteral("Свадьба"));
    ASSERT_FALSE(event->SID.isEmpty());

    BoxAnswerer answerer(host, {0});
    host.mode = QStringLiteral("e");
    TForm2 form(host, event);
    form.show();
    ASSERT_EQ(form.SmsState, TForm2::kSmsScheduled);
    form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsNo);
    EXPECT_EQ(answerer.texts, QStringList{shown(kCancelQuestion)});
    EXPECT_GE(answerer.ticksWhileOpen.value(0), 2);
    ASSERT_TRUE(pressDoneAndWaitForAnswer(form));
    EXPECT_EQ(form.SmsState, TForm2::kSmsCancel);
    EXPECT_TRUE(event->SID.isEmpty());
    EXPECT_TRUE(event->Status.isEmpty());
    EXPECT_TRUE(serviceReminders().empty());
}

// The same warning, but with the balance the service reports, and no reminder reaches the service.
TEST_F(EventSmsServiceTest, BalanceZeroRefusesTheChoice)
{
    startService(0);
    MessageBoxSeam::reset();
    BoxAnswerer answerer(host, {0});
    TForm2 form(host, nullptr);
    form.show();
    form.RzMemo1->setPlainText(QStringLiteral("Юбилей"));
    form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsPlanned);
    EXPECT_EQ(answerer.texts, QStringList{shown(kBalanceTooLow)});
    EXPECT_EQ(form.RzImageComboBox2->currentIndex(), TForm2::kSmsNo);
    form.RzButton1Click();
    ASSERT_EQ(Events.EventsList.size(), 1u);
    EXPECT_TRUE(Events.EventsList[0]->SID.isEmpty());
    EXPECT_TRUE(serviceReminders().empty());
}

// A balance of 1 passes the question when the choice is made; the text is then grown to 151
// characters, so "Готово" shows the balance warning, sends nothing and saves the event without SID
// or status.
TEST_F(EventSmsServiceTest, TextGrownPastTheBalanceIsNotSentAndTheUserIsTold)
{
    startService(1);
    MessageBoxSeam::reset();
    BoxAnswerer answerer(host, {0, 0});
    TForm2 form(host, nullptr);
    form.show();
    form.RzMemo1->setPlainText(QStringLiteral("Юбилей"));
    form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsPlanned);
    form.RzMemo1->setPlainText(russianText(150));  // three SMS now
    form.RzButton1Click();
    EXPECT_EQ(answerer.texts, (QStringList{shown(kScheduleQuestion), shown(kBalanceTooLow)}));
    ASSERT_EQ(Events.EventsList.size(), 1u);
    EXPECT_TRUE(Events.EventsList[0]->SID.isEmpty());
    EXPECT_TRUE(Events.EventsList[0]->Status.isEmpty());
    EXPECT_TRUE(serviceReminders().empty());
}

// A text holding "~" and "|" must be stored unchanged, its SID must not contain "|", and the
// service must hold at most one reminder.
TEST_F(EventSmsServiceTest, RecordSeparatorsInTheTextNeverSplitTheEventsSid)
{
    startService(20);
    const TReminderEventPtr event = addScheduled(QStringLiteral("Мама ~ папа | бабушка"));
    EXPECT_EQ(event->EventDescription, QStringLiteral("Мама ~ папа | бабушка"));
    EXPECT_FALSE(event->SID.contains(u'|'));
    EXPECT_LE(serviceReminders().size(), 1u);
}

// With the service unreachable, a SID set beforehand as "55" must stay, the status stay empty, and
// only the question be counted, answered by SetUp's seam.
TEST_F(EventSmsTest, UnreachableServiceLeavesTheSmsFieldsAlone)
{
    UnreachableService nowhere;
    accountState().confirmedPhone = QStringLiteral("9021234567");
    accountState().balance = 10;
    const TReminderEventPtr event = addEvent(QStringLiteral("15.03.1980"), QStringLiteral("1"), QStringLiteral("Иван"));
    event->SID = QStringLiteral("55");
    host.mode = QStringLiteral("e");
    TForm2 form(host, event);
    form.show();
    form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsPlanned);
    ASSERT_TRUE(pressDoneAndWaitForAnswer(form));
    EXPECT_EQ(event->SID, QStringLiteral("55"));
    EXPECT_TRUE(event->Status.isEmpty());
    EXPECT_EQ(MessageBoxSeam::calls().size(), 1);  // the question only, no error shown
}

// A service that takes its time over the request leaves the dialog responsive: "Готово" has saved
// the event and waits for the answer with the dialog's controls off; a second "Готово" or a close
// does nothing meanwhile, and the answer closes the dialog.
TEST_F(EventSmsTest, ASlowServiceKeepsTheDialogOpenAndResponsiveUntilItAnswers)
{
    // The loopback server's thread blocks in wait() until release(), then answers "812", which
    // becomes the event's SID.
    HeldAnswer held("812");
    LoopbackServer slow([&held](const RecordedRequest&) { return held.wait(); });
    setServiceUrlOverride(slow.url(QString()));
    accountState().confirmedPhone = QStringLiteral("9021234567");
    accountState().balance = 10;
    const TReminderEventPtr event = addEvent(QStringLiteral("15.03.1980"), QStringLiteral("1"), QStringLiteral("Иван"));
    host.mode = QStringLiteral("e");
    TForm2 form(host, event);
    form.show();
    form.RzImageComboBox2->setCurrentIndex(TForm2::kSmsPlanned);
    form.RzButton1Click();
    EXPECT_FALSE(held.answered());  // back before the service answered
    EXPECT_TRUE(form.smsRequest().inFlight());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.RzButton1->isEnabled());
    EXPECT_FALSE(form.RzButton2->isEnabled());
    // A single-shot timer firing shows the event loop keeps running while the request is out.
    bool timerFired = false;
    QTimer::singleShot(10, &form, [&timerFired] { timerFired = true; });
    EXPECT_TRUE(eventuallyProcessing([&timerFired] { return timerFired; }, 5000));
    // A second "Готово" and a reject during the wait must neither close the dialog nor send again,
    // as the single recorded request confirms.
    form.RzButton1Click();
    form.reject();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(event->SID.isEmpty());

    held.release();
    // The answer alone accepts and closes the dialog.
    ASSERT_TRUE(eventuallyProcessing([&form] { return !form.smsRequest().inFlight(); }));
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(event->SID, QStringLiteral("812"));
    EXPECT_EQ(event->Status, kStatusQueued);
    EXPECT_EQ(slow.requests().size(), 1u);
    setServiceUrlOverride(QString());
}
