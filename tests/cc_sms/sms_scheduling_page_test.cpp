#include "control_center/progress_panel.h"
#include "control_center/report_view.h"
#include "dialogs/msg_box_form.h"
#include "look/flat_button.h"
#include "modal_driver.h"
#include "service/sms_scheduling.h"
#include "sms_page_fixture.h"

#include <QLabel>
#include <QLineEdit>

namespace datelark::test {
namespace {

// Three events ahead of today whose reminders take two SMS each, and one of another group.
QStringList eventsOfTwoSmsEach()
{
    const QDate day = QDate::currentDate().addDays(30);
    const QString date = day.toString(QStringLiteral("dd.MM.")) + QStringLiteral("1990");
    const QString longText = QString(60, QChar(u'ж'));
    return {QStringLiteral("g|1|7|Дни рождения|clRed|1|"),
            QStringLiteral("g|2|3|Работа|$00C08080|4|"),
            date + QStringLiteral("|1|0|Первое ") + longText + QStringLiteral("|||"),
            date + QStringLiteral("|1|0|Второе ") + longText + QStringLiteral("|||"),
            date + QStringLiteral("|1|0|Третье ") + longText + QStringLiteral("|||"),
            date + QStringLiteral("|2|0|Отчёт|||")};
}

class SmsSchedulingPageTest : public SmsPageTest {
protected:
    TSmsPage& openConfirmed(int balance)
    {
        EXPECT_TRUE(startService(balance)) << service.errorString().toStdString();
        confirmOnService(QStringLiteral("9021234567"));
        writeEvents(eventsOfTwoSmsEach());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(reminderSmsCount(*Events.EventsList[std::size_t(i)]), 2);
        openWindow();
        TSmsPage& page = showSmsPage();
        EXPECT_TRUE(waitIdle());
        EXPECT_EQ(page.smsModel()->rowCount(), 3);
        return page;
    }
};

TEST_F(SmsSchedulingPageTest, BalanceWalkTakesWhatFitsAndTheChainRefreshesBalanceAndStatuses)
{
    TSmsPage& page = openConfirmed(5);
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("5 СМС"));
    for (int row = 0; row < 3; ++row)
        check(page, row);
    check(page, 2, false);
    check(page, 2);
    EXPECT_EQ(page.checkedCount(), 3);
    EXPECT_TRUE(page.ScheduleButton->isEnabled());

    // "Нет": the question, nothing sent.
    answer(1);
    QTest::mouseClick(page.ScheduleButton, Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first(),
              QStringLiteral("0=Ваш баланс недостаточен для отправки СМС напоминаний в полном объеме, но она может быть "
                             "выполшнена частично.\n"
                             "0=Запланировать отправку СМС напоминаний в день наступления события в 10:00?\n"
                             "255=Количество СМС: 6"));
    EXPECT_EQ(MessageBoxSeam::calls().first().T, 1);
    EXPECT_EQ(MessageBoxSeam::calls().first().BT, 1);
    EXPECT_FALSE(form->Timer2->isActive());

    // "Да": the first two go out.
    MessageBoxSeam::clearCalls();
    answer(0);
    QTest::mouseClick(page.ScheduleButton, Qt::LeftButton);
    ASSERT_EQ(page.lastWalk().batch.size(), 2u);
    EXPECT_EQ(page.lastWalk().total, 6);
    EXPECT_TRUE(form->Timer2->isActive());
    ASSERT_NE(form->progressPanel(), nullptr);
    EXPECT_EQ(form->progressPanel()->text(), QStringLiteral("Обработка оповещений ..."));
    EXPECT_FALSE(form->centralWidget()->isEnabled() && form->isEnabled() && form->progressPanel()->parentWidget()->isEnabled());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().last(), QStringLiteral("0=События обработаны"));
    EXPECT_EQ(MessageBoxSeam::calls().last().T, 0);
    EXPECT_EQ(form->progressPanel(), nullptr);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(page.smsModel()->checkedCount(), 0);
    EXPECT_EQ(page.checkedCount(), 0);
    EXPECT_FALSE(page.ScheduleButton->isEnabled());

    // Balance and statuses came back from the service.
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("1 СМС"));
    const auto& events = Events.EventsList;
    EXPECT_FALSE(events[0]->SID.isEmpty());
    EXPECT_FALSE(events[1]->SID.isEmpty());
    EXPECT_TRUE(events[2]->SID.isEmpty());
    EXPECT_EQ(events[0]->Status, QStringLiteral("В очереди"));
    EXPECT_EQ(events[1]->Status, QStringLiteral("В очереди"));
    EXPECT_EQ(page.smsModel()->row(0).Caption, QStringLiteral("В очереди"));
    EXPECT_EQ(page.smsModel()->row(2).Caption, QString());

    // Cancelling both with a balance of 1: the walk takes none, the service is not asked.
    MessageBoxSeam::clearCalls();
    check(page, 0);
    EXPECT_TRUE(page.CancelButton->isEnabled());
    check(page, 1);
    QTest::mouseClick(page.CancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(messages(), (QStringList{"0=Отменить отправку СМС напоминаний?",
                                       "0=Извините, произошла ошибка при обработке событий"}));
    EXPECT_EQ(MessageBoxSeam::calls().last().T, 2);
    EXPECT_EQ(page.smsModel()->checkedCount(), 2);  // the check marks stay
    EXPECT_FALSE(events[0]->SID.isEmpty());
}

TEST_F(SmsSchedulingPageTest, CancelClearsTheReminderIdsAndGivesTheSmsBack)
{
    TSmsPage& page = openConfirmed(20);
    check(page, 0);
    check(page, 1);
    page.ScheduleButtonClick();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(page.BalancePanel->text(), QStringLiteral("16 СМС"));
    const QString firstSid = Events.EventsList[0]->SID;
    ASSERT_FALSE(firstSid.isEmpty());

    check(page, 0);
    check(page, 1);
    check(page, 2);  // not queued: a cancel leaves it out
    MessageBoxSeam::clearCalls();
    page.CancelButtonClick();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(messages(), (QStringList{"0=Отменить отправку СМС напоминаний?", "0=События обработаны"}));
    EXPECT_EQ(page.lastWalk().batch.size(), 2u);
    EXPECT_TRUE(Events.EventsList[0]->SID.isEmpty());
    EXPECT_TRUE(Events.EventsList[1]->SID.isEmpty());
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("20 СМС"));
}

TEST_F(SmsSchedulingPageTest, ZeroBalanceTakesNoRowAndAsksWithTheShortageFirst)
{
    TSmsPage& page = openConfirmed(0);
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("0 СМС"));
    check(page, 0);
    page.ScheduleButtonClick();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("0=Ваш баланс недостаточен")));
    EXPECT_TRUE(messages().first().endsWith(QStringLiteral("255=Количество СМС: 2")));
    EXPECT_EQ(messages().last(), QStringLiteral("0=Извините, произошла ошибка при обработке событий"));
    EXPECT_TRUE(page.lastWalk().batch.empty());
    EXPECT_EQ(form->progressPanel(), nullptr);
}

// The question answered in the real message box, after the account and status polls have run to
// their end inside its loop and rebuilt the list under it.
TEST_F(SmsSchedulingPageTest, PollsFinishingInsideTheRealQuestionDoNotDisturbTheBatch)
{
    TSmsPage& page = openConfirmed(20);
    MessageBoxSeam::reset();
    TMsgBoxForm::createShared(form.get());
    check(page, 0);
    check(page, 2);
    bool sawChainInside = false;
    QString question;
    QString done;
    whenModalOpens([&](QWidget* box) {
        // The confirmed number typed again starts the account query and then the statuses.
        page.PhoneEdit->setText(QStringLiteral("902123456"));
        page.PhoneEdit->setText(QStringLiteral("9021234567"));
        sawChainInside = QTest::qWaitFor([&] { return form->Timer1->isActive(); }, 20000)
                         && QTest::qWaitFor([&] { return !form->Timer1->isActive(); }, 20000);
        question = TMsgBoxForm::shared().paragraphLabels().first()->text();
        whenModalOpens([&](QWidget* second) {
            done = TMsgBoxForm::shared().paragraphLabels().first()->text();
            second->findChild<QPushButton*>(QStringLiteral("RzButton1"))->click();
        });
        box->findChild<QPushButton*>(QStringLiteral("RzButton1"))->click();
    });
    page.ScheduleButtonClick();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(sawChainInside);
    EXPECT_EQ(question, QStringLiteral("Запланировать отправку СМС напоминаний в день наступления события в 10:00?"));
    EXPECT_EQ(done, QStringLiteral("События обработаны"));
    ASSERT_EQ(page.lastWalk().batch.size(), 2u);
    EXPECT_FALSE(Events.EventsList[0]->SID.isEmpty());
    EXPECT_TRUE(Events.EventsList[1]->SID.isEmpty());
    EXPECT_FALSE(Events.EventsList[2]->SID.isEmpty());
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("16 СМС"));
}

TEST_F(SmsSchedulingPageTest, FailedRequestKeepsTheChecksAndSaysSo)
{
    TSmsPage& page = openConfirmed(20);
    check(page, 0);
    service.stop();
    {
        UnreachableService nowhere;
        page.ScheduleButtonClick();
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(messages().last(), QStringLiteral("0=Извините, произошла ошибка при обработке событий"));
    EXPECT_EQ(page.smsModel()->checkedCount(), 1);
    EXPECT_EQ(form->progressPanel(), nullptr);
}

}  // namespace
}  // namespace datelark::test
