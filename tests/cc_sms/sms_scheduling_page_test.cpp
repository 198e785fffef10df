#include "cc_editing/event_form.h"
#include "control_center/group_tab_bar.h"
#include "control_center/progress_panel.h"
#include "control_center/report_view.h"
#include "delaying_proxy.h"
#include "dialogs/msg_box_form.h"
#include "look/flat_button.h"
#include "modal_driver.h"
#include "service/sms_scheduling.h"
#include "sms_page_fixture.h"

#include <QComboBox>
#include <QHeaderView>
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
                             "выполнена частично.\n"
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
    // The row left out keeps its mark, ready for after a top-up; the sent ones lose theirs.
    EXPECT_FALSE(page.smsModel()->isChecked(0));
    EXPECT_FALSE(page.smsModel()->isChecked(1));
    EXPECT_TRUE(page.smsModel()->isChecked(2));
    EXPECT_EQ(page.checkedCount(), 1);
    EXPECT_TRUE(page.ScheduleButton->isEnabled());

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

    // Cancelling both with a balance of 1: a cancel costs nothing and gives the SMS back, so the
    // balance does not hold it back.
    MessageBoxSeam::clearCalls();
    check(page, 0);
    EXPECT_TRUE(page.CancelButton->isEnabled());
    check(page, 1);
    QTest::mouseClick(page.CancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(messages(), (QStringList{"0=Отменить отправку СМС напоминаний?", "0=События обработаны"}));
    EXPECT_EQ(page.lastWalk().batch.size(), 2u);
    EXPECT_TRUE(events[0]->SID.isEmpty());
    EXPECT_TRUE(events[1]->SID.isEmpty());
    EXPECT_EQ(page.smsModel()->row(0).Caption, QString());
    EXPECT_EQ(page.smsModel()->checkedCount(), 1);  // the third row, not part of the cancel
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("5 СМС"));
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

TEST_F(SmsSchedulingPageTest, ZeroBalanceSaysSoAndOffersTheTopUp)
{
    TSmsPage& page = openConfirmed(0);
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("0 СМС"));
    check(page, 0);

    // "Нет": nothing is sent, no partial schedule is offered.
    answer(1);
    page.ScheduleButtonClick();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first(), QStringLiteral("255=Вашего баланса не хватает ни на одно СМС напоминание.\n"
                                                 "0=Пополнить баланс?"));
    EXPECT_EQ(MessageBoxSeam::calls().first().BT, 1);
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_EQ(form->progressPanel(), nullptr);
    EXPECT_FALSE(page.requestOut());

    // "Да": the top-up dialog, as the page's own picture opens it.
    answer(0);
    QString opened;
    whenModalOpens([&](QWidget* dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    page.ScheduleButtonClick();
    EXPECT_EQ(opened, QStringLiteral("GetInvoiceForm"));
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_TRUE(page.smsModel()->isChecked(0));
}

TEST_F(SmsSchedulingPageTest, NothingTickedDoesNothing)
{
    TSmsPage& page = openConfirmed(20);
    ASSERT_TRUE(page.ScheduleButton->isEnabled());  // both are enabled until a mark first changes
    page.ScheduleButtonClick();
    page.CancelButtonClick();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_EQ(form->progressPanel(), nullptr);

    // Ticked, but nothing to cancel: said so, nothing sent.
    check(page, 0);
    page.CancelButtonClick();
    EXPECT_EQ(messages(), QStringList{"0=У отмеченных событий нет запланированных СМС напоминаний"});
    EXPECT_FALSE(form->Timer2->isActive());
}

// The service takes longer than the page's poll waits: its answer still reaches the events it was
// for, and until it has, those events cannot be booked (and paid) a second time.
TEST_F(SmsSchedulingPageTest, SlowServiceAnswerIsAppliedLateAndNothingGoesOutTwice)
{
    TSmsPage& page = openConfirmed(20);
    DelayingProxy proxy(service.port());
    ASSERT_TRUE(proxy.start());
    proxy.useForRequests();
    proxy.holdAnswers();

    check(page, 0);
    page.ScheduleButtonClick();
    // The poll gives up after its 50 ticks: the user is told the answer is still awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() >= 2; }, 20000));
    EXPECT_EQ(messages()[1], QStringLiteral("0=Сервис отвечает дольше обычного. Ответ ещё ожидается и будет учтён, "
                                            "как только придёт.\n0=До тех пор эти события не отправляются повторно."));
    EXPECT_EQ(MessageBoxSeam::calls()[1].T, 1);
    EXPECT_FALSE(messages().contains(QStringLiteral("0=Извините, произошла ошибка при обработке событий")));
    EXPECT_EQ(form->progressPanel(), nullptr);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(page.requestOut());
    EXPECT_TRUE(page.requestOutFor(Events.EventsList[0].get()));
    EXPECT_FALSE(page.requestOutFor(Events.EventsList[1].get()));
    // The service has booked it; only the answer is on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.answersHeld() == 1; }, 10000));
    EXPECT_TRUE(Events.EventsList[0]->SID.isEmpty());

    // Pressing again while the request is out sends nothing.
    ASSERT_TRUE(page.smsModel()->isChecked(0));
    MessageBoxSeam::clearCalls();
    page.ScheduleButtonClick();
    EXPECT_EQ(messages(), QStringList{"0=Сервис ещё не ответил на предыдущий запрос.\n"
                                      "0=Дождитесь его ответа: до тех пор события не отправляются повторно."});
    EXPECT_EQ(proxy.requestsSeen(), 1);
    // Nor can the event dialog book it meanwhile.
    {
        MessageBoxSeam::clearCalls();
        form->setEditMode(QStringLiteral("e"));
        TForm2 dialog(*form, Events.EventsList[0]);
        dialog.show();
        ASSERT_EQ(dialog.RzImageComboBox2->currentIndex(), TForm2::kSmsNo);
        dialog.RzImageComboBox2->setCurrentIndex(TForm2::kSmsPlanned);
        EXPECT_EQ(dialog.RzImageComboBox2->currentIndex(), TForm2::kSmsNo);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("0=Сервис ещё не ответил")));
        dialog.reject();
    }
    EXPECT_EQ(proxy.requestsSeen(), 1);

    // The late answer gives the event its SID and status, and the account is asked again.
    MessageBoxSeam::clearCalls();
    proxy.release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(messages(), QStringList{"0=События обработаны"});
    EXPECT_FALSE(page.requestOut());
    EXPECT_FALSE(Events.EventsList[0]->SID.isEmpty());
    EXPECT_EQ(Events.EventsList[0]->Status, QStringLiteral("В очереди"));
    EXPECT_FALSE(page.smsModel()->isChecked(0));
    // One booking, one charge of two SMS.
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("18 СМС"));

    // Now the event can be handled again: a cancel goes out with the SID the late answer gave.
    MessageBoxSeam::clearCalls();
    check(page, 0);
    page.CancelButtonClick();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(messages().last(), QStringLiteral("0=События обработаны"));
    EXPECT_TRUE(Events.EventsList[0]->SID.isEmpty());
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("20 СМС"));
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

// Deleting events whose reminders are queued: the reminders are booked and paid on the service,
// and only their SIDs could cancel them. The questions are answered after the loop has spun, so
// the window's polls run inside them.
TEST_F(SmsSchedulingPageTest, DeletingEventsAndGroupsCancelsTheirQueuedReminders)
{
    TSmsPage& page = openConfirmed(20);
    for (int row = 0; row < 3; ++row)
        check(page, row);
    page.ScheduleButtonClick();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(page.BalancePanel->text(), QStringLiteral("14 СМС"));
    const TReminderEventPtr first = Events.EventsList[0];
    ASSERT_EQ(first->Status, QStringLiteral("В очереди"));

    ASSERT_TRUE(writeTextFileAtomically(install.file(QStringLiteral("/Config/default.lan")),
                                        {QStringLiteral("msg03=Удалить отмеченные события?"),
                                         QStringLiteral("msg10=Удалить отмеченные группы?")}));
    // One event: "Да" to both questions cancels its reminder and gives the SMS back.
    form->RebuildGroupTabs();
    form->NavigationClick(TForm1::EventsPage);
    ASSERT_EQ(form->eventsModel()->rowCount(), 3);
    form->RzListView1->selectPosition(form->eventsModel()->positionOf(first.get()));
    MessageBoxSeam::clearCalls();
    form->DeleteEventsClick();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[1], QStringLiteral("0=У события есть запланированное СМС напоминание. Отменить его?"));
    EXPECT_EQ(MessageBoxSeam::calls()[1].BT, 1);
    EXPECT_TRUE(first->SID.isEmpty());
    EXPECT_EQ(Events.EventsList.size(), 3u);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("16 СМС"));

    // A group with two queued events, and the service out of reach: the events whose reminders
    // could not be cancelled stay (without their group), and the user is told.
    service.stop();
    {
        UnreachableService nowhere;
        form->NavigationClick(TForm1::GroupsPage);
        form->RzListView2->selectPosition(0);
        MessageBoxSeam::clearCalls();
        form->DeleteGroupsClick();
    }
    ASSERT_EQ(messages().size(), 4);
    EXPECT_EQ(messages()[0], QStringLiteral("0=Удалить отмеченные группы?"));
    EXPECT_EQ(messages()[1], QStringLiteral("0=Удалить события, входящие в группу?"));
    EXPECT_EQ(messages()[2], QStringLiteral("0=У 2 событий есть запланированные СМС напоминания. Отменить их?"));
    EXPECT_TRUE(messages()[3].startsWith(QStringLiteral("255=Не удалось отменить запланированные СМС напоминания")));
    ASSERT_EQ(Groups.GroupsList.size(), 1u);
    ASSERT_EQ(Events.EventsList.size(), 3u);  // the two of the group, kept, and the other group's
    EXPECT_EQ(Events.EventsList[0]->Status, QStringLiteral("В очереди"));
    EXPECT_FALSE(Events.EventsList[0]->SID.isEmpty());
}

// Events of deleted groups are on the SMS page too, under their own tab.
TEST_F(SmsSchedulingPageTest, EventsWithoutGroupHaveTheirOwnTab)
{
    EXPECT_TRUE(startService(20)) << service.errorString().toStdString();
    confirmOnService(QStringLiteral("9021234567"));
    QStringList lines = eventsOfTwoSmsEach();
    lines.append(QDate::currentDate().addDays(40).toString(QStringLiteral("dd.MM.yyyy")) +
                 QStringLiteral("|9|0|Сирота|||"));
    writeEvents(lines);
    openWindow();
    TSmsPage& page = showSmsPage();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(page.RzTabControl2->count(), 3);
    EXPECT_EQ(page.RzTabControl2->tabText(2), QStringLiteral("Без группы"));
    page.RzTabControl2->setCurrentIndex(2);
    ASSERT_EQ(page.smsModel()->rowCount(), 1);
    EXPECT_EQ(page.smsModel()->row(0).SubItems.value(1), QStringLiteral("Сирота"));

    check(page, 0);
    page.ScheduleButtonClick();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(Events.EventsList.back()->SID.isEmpty());
    EXPECT_EQ(page.smsModel()->row(0).Caption, QStringLiteral("В очереди"));
}

// The SMS list's header marks the sorted column as the other two lists do.
TEST_F(SmsSchedulingPageTest, SortedColumnCarriesTheStar)
{
    TSmsPage& page = openConfirmed(20);
    QTest::mouseClick(page.RzListView3->header()->viewport(), Qt::LeftButton, {},
                      QPoint(page.RzListView3->header()->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(page.smsModel()->captions(), (QStringList{"Статус", "Дата", "Событие*"}));
    form->RzListView3ColumnClick(1);
    EXPECT_EQ(page.smsModel()->captions(), (QStringList{"Статус", "Дата*", "Событие"}));
    EXPECT_EQ(page.smsModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Дата*"));
}

}  // namespace
}  // namespace datelark::test
