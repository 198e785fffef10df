/*
 * Exercises the control-center SMS page against a local account service started by the fixture, or
 * against an UnreachableService when no answer should come. Each test writes events, opens the
 * window and shows the page. It then drives the phone edit, the code buttons, the refresh and
 * top-up pictures and the page's slots. It checks widget state, the texts the message-box seam
 * recorded and the account state the service holds. waitIdle, eventually and QTest::qWaitFor let
 * the page's asynchronous account and status queries finish before anything is read.
 */
#include "control_center/group_tab_bar.h"
#include "control_center/progress_panel.h"
#include "control_center/report_view.h"
#include "look/fonts.h"
#include "dialogs/balance_display.h"
#include "dialogs/get_invoice_form.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "modal_driver.h"
#include "settings/settings_list.h"
#include "sms_page_fixture.h"

#include <QLabel>
#include <QLineEdit>

namespace datelark::test {
namespace {

// Two group lines and two event lines in the fixture's events format; with them the page shows two
// tabs and one row in the SMS list of the first.
const QStringList kEvents = {
    QStringLiteral("g|1|7|Дни рождения|clRed|1|"),
    QStringLiteral("g|2|3|Работа|$00C08080|4|"),
    QStringLiteral("14.12.1980|1|0|День рождения Ивана||9021234567||"),
    QStringLiteral("20.12.2000|2|10|Конференция|||"),
};

TEST_F(SmsPageTest, UnconfirmedPhoneConfirmedByTheCodeFromTheService)
{
    // The number given becomes the balance the page shows: 10 here, then "10 СМС".
    ASSERT_TRUE(startService(10)) << service.errorString().toStdString();
    writeEvents(kEvents);
    openWindow();
    // The code is read from the service's own state so the test can type it later; it exists only
    // once the window has asked for the account.
    const QString code = accountState().confirmationCode;
    ASSERT_EQ(code.size(), 4);
    EXPECT_TRUE(accountState().confirmedPhone.isEmpty());

    TSmsPage& page = showSmsPage();
    EXPECT_TRUE(page.AccountPanel->isVisible());
    EXPECT_EQ(page.AccountPanel->height(), TSmsPage::kOneRowHeight);
    EXPECT_TRUE(page.UnconfirmedMark->isVisible());
    EXPECT_FALSE(page.ConfirmedMark->isVisible());
    // The list stays disabled for as long as no phone is confirmed.
    EXPECT_FALSE(page.RzListView3->isEnabled());
    EXPECT_EQ(page.RzTabControl2->count(), 2);
    EXPECT_EQ(page.smsModel()->rowCount(), 1);
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("10 СМС"));
    EXPECT_EQ(form->settings().value(QStringLiteral("SMS")), QStringLiteral("1"));

    // A new mobile number shows the code row and "Получить код".
    QTest::keyClicks(page.PhoneEdit, QStringLiteral("903111223"));
    // Nine digits leave one to go, and the number stays red with no code button; the tenth digit
    // turns it green, grows the panel to two rows and swaps the digit counter for the code row.
    EXPECT_EQ(page.DigitsLeft->text(), QStringLiteral("1"));
    EXPECT_EQ(page.phoneColor(), look::toQColor(look::kRed));
    EXPECT_FALSE(page.GetCodeButton->isVisible());
    QTest::keyClicks(page.PhoneEdit, QStringLiteral("3"));
    EXPECT_EQ(page.phoneColor(), look::toQColor(look::kGreen));
    EXPECT_EQ(page.AccountPanel->height(), TSmsPage::kTwoRowHeight);
    EXPECT_TRUE(page.CodeRow->isVisible());
    EXPECT_TRUE(page.GetCodeButton->isVisible());
    EXPECT_FALSE(page.DigitsLeft->isVisible());

    // The code SMS goes out (and costs one SMS); the account and the statuses follow.
    QTest::mouseClick(page.GetCodeButton, Qt::LeftButton);
    // Timer4 runs while the code request is out; waitIdle waits for it to stop.
    EXPECT_TRUE(form->Timer4->isActive());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page.phoneToConfirm(), QStringLiteral("9031112233"));
    ASSERT_GE(messages().size(), 1);
    EXPECT_EQ(messages().first(), QStringLiteral("0=Вам отправлено СМС с кодом подтверждения номера телефона"));
    EXPECT_EQ(MessageBoxSeam::calls().first().T, 0);
    // Sending the code costs one SMS, 10 down to 9, and 9 falls in the orange band of
    // balanceColor.
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("9 СМС"));
    EXPECT_EQ(page.BalancePanel->textColor(), look::toQColor(look::kBalanceOrange));

    // A wrong code.
    MessageBoxSeam::clearCalls();
    // Any four digits other than the real code: "1111" is typed when the real code happens to be
    // "0000".
    page.CodeEdit->setText(code == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000"));
    QTest::mouseClick(page.CheckCodeButton, Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"0=Неверный код подтверждения"});
    EXPECT_EQ(MessageBoxSeam::calls().first().T, 1);
    EXPECT_EQ(MessageBoxSeam::calls().first().BT, 0);
    EXPECT_FALSE(page.RzListView3->isEnabled());
    EXPECT_TRUE(accountState().confirmedPhone.isEmpty());

    // The right one, with blanks around it.
    MessageBoxSeam::clearCalls();
    // The blanks around the real code must not make the check fail.
    page.CodeEdit->setText(QStringLiteral(" ") + code + QStringLiteral(" "));
    QTest::mouseClick(page.CheckCodeButton, Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"0=Номер телефона подтвержден"});
    EXPECT_EQ(accountState().confirmedPhone, QStringLiteral("9031112233"));
    EXPECT_TRUE(page.ConfirmedMark->isVisible());
    EXPECT_FALSE(page.UnconfirmedMark->isVisible());
    EXPECT_EQ(page.AccountPanel->height(), TSmsPage::kOneRowHeight);
    EXPECT_FALSE(page.CodeRow->isVisible());
    EXPECT_FALSE(page.GetCodeButton->isVisible());
    // Confirming collapses the panel back to one row and enables the list.
    EXPECT_TRUE(page.RzListView3->isEnabled());

    // The service was told: a fresh account query brings the number back.
    EXPECT_TRUE(eventually([] {
        return QueryAccount(QStringLiteral("3.2016.1201.3"), AccountHandling::ControlCenter).confirmedPhone
               == QStringLiteral("9031112233");
    }));
}

TEST_F(SmsPageTest, EmptyCodeNeverConfirmsEvenWithoutACodeFromTheService)
{
    // Lives to the end of the test, so no account answer and no confirmation code ever arrive.
    UnreachableService nowhere;
    writeEvents(kEvents);
    openWindow();
    EXPECT_TRUE(accountState().confirmationCode.isEmpty());
    TSmsPage& page = showSmsPage();
    // A failed account query shows "--" in red.
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("--"));
    EXPECT_EQ(page.BalancePanel->textColor(), look::toQColor(look::kRed));
    page.PhoneEdit->setText(QStringLiteral("9031112233"));
    // The slot is called directly with CodeEdit empty; an empty entry must not match the empty
    // code.
    page.CheckCodeButtonClick();
    EXPECT_EQ(messages(), QStringList{"0=Неверный код подтверждения"});
    EXPECT_TRUE(accountState().confirmedPhone.isEmpty());
}

TEST_F(SmsPageTest, ConfirmedPhoneShownAndTypingItAgainRefreshesAccountThenStatuses)
{
    ASSERT_TRUE(startService(25)) << service.errorString().toStdString();
    // The number is confirmed before the window opens, so the page fills PhoneEdit with it when
    // shown.
    confirmOnService(QStringLiteral("9021234567"));
    writeEvents(kEvents);
    openWindow();
    TSmsPage& page = showSmsPage();
    EXPECT_EQ(page.PhoneEdit->text(), QStringLiteral("9021234567"));
    EXPECT_TRUE(page.ConfirmedMark->isVisible());
    EXPECT_FALSE(page.UnconfirmedMark->isVisible());
    EXPECT_TRUE(page.RzListView3->isEnabled());
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("25 СМС"));
    EXPECT_EQ(page.BalancePanel->textColor(), look::toQColor(look::kGreen));
    ASSERT_TRUE(waitIdle());  // the page show asked for the account and the statuses

    // Another valid number: not confirmed, the code row; the confirmed one again: the chain.
    page.PhoneEdit->setText(QStringLiteral("9157654321"));
    // Switching to an unconfirmed number offers the code but starts no account query on Timer8.
    EXPECT_TRUE(page.UnconfirmedMark->isVisible());
    EXPECT_TRUE(page.GetCodeButton->isVisible());
    EXPECT_FALSE(form->Timer8->isActive());
    page.PhoneEdit->setText(QStringLiteral("9021234567"));
    EXPECT_TRUE(page.ConfirmedMark->isVisible());
    EXPECT_FALSE(page.GetCodeButton->isVisible());
    // Typing the confirmed number back starts the account query on Timer8.
    EXPECT_TRUE(form->Timer8->isActive());
    // Waits until either the status query starts on Timer1 or the account query ends without one,
    // so a missing status step fails the next check instead of hanging.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Timer1->isActive() || !form->Timer8->isActive(); }, 20000));
    EXPECT_TRUE(form->Timer1->isActive());  // statuses asked for after the account answer
    ASSERT_NE(form->progressPanel(), nullptr);
    EXPECT_EQ(form->progressPanel()->text(), QStringLiteral("Проверка статусов оповещений ..."));
    ASSERT_TRUE(waitIdle());
    // The progress panel is removed once the statuses are in.
    EXPECT_EQ(form->progressPanel(), nullptr);

    // A number that is not a mobile one: orange.
    page.PhoneEdit->setText(QStringLiteral("4951234567"));
    // A ten-digit number the page does not take as mobile turns orange and leaves the panel at one
    // row.
    EXPECT_EQ(page.phoneColor(), look::toQColor(look::kOrange));
    EXPECT_EQ(page.AccountPanel->height(), TSmsPage::kOneRowHeight);
}

TEST_F(SmsPageTest, BalanceColoursFollowTheSharedRule)
{
    UnreachableService nowhere;
    openWindow();
    TSmsPage& page = showSmsPage();
    // Boundary balances around the colour bands; each AccountAnswered(true) reads the balance just
    // stored in the account state.
    for (int balance : {0, 1, 9, 10, 11, 250}) {
        accountState().balance = balance;
        page.AccountAnswered(true);
        EXPECT_EQ(page.BalancePanel->text(), QString::number(balance) + QStringLiteral(" СМС"));
        EXPECT_EQ(page.BalancePanel->textColor(), balanceColor(balance)) << balance;
    }
    EXPECT_EQ(balanceColor(0), look::toQColor(look::kRed));
    EXPECT_EQ(balanceColor(9), look::toQColor(look::kBalanceOrange));
    EXPECT_EQ(balanceColor(11), look::toQColor(look::kGreen));
    // The accessible name follows the last balance shown, 250.
    EXPECT_EQ(page.BalancePanel->accessibleName(), QStringLiteral("Ваш баланс: 250 СМС"));
    // A failed answer replaces whatever balance was shown with "--" in red.
    page.AccountAnswered(false);
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("--"));
    EXPECT_EQ(page.BalancePanel->textColor(), look::toQColor(look::kRed));
}

TEST_F(SmsPageTest, RefreshPictureTurnsWhilePollingAndASecondClickStartsNothing)
{
    UnreachableService nowhere;
    openWindow();
    TSmsPage& page = showSmsPage();
    ASSERT_TRUE(waitIdle());
    // Stops any poll left from showing the page, so the click below starts a fresh one.
    form->Timer8->stop();
    page.RefreshBalanceImageClick();
    ASSERT_TRUE(form->accountQueryRunning());
    form->Timer8->stop();  // ticks by hand from here
    form->Timer8->start();
    // Ticks one and two; after the ignored click, tick three shows frame 2 and ticks four and five
    // bring frame 1, which means the click did not restart the frames.
    page.Timer8Tick();
    page.Timer8Tick();
    page.RefreshBalanceImageClick();  // ignored: the frames are not reset
    page.Timer8Tick();
    EXPECT_EQ(page.RefreshBalanceImage->pixmap().toImage(), look::refreshFrame(2).toImage());
    page.Timer8Tick();
    page.Timer8Tick();
    EXPECT_EQ(page.RefreshBalanceImage->pixmap().toImage(), look::refreshFrame(1).toImage());
}

TEST_F(SmsPageTest, WithoutAConfirmedPhoneCheckingRowsNeverEnablesTheButtons)
{
    UnreachableService nowhere;
    writeEvents(kEvents);
    openWindow();
    TSmsPage& page = showSmsPage();
    // Both buttons start enabled; the first change of a mark applies the rule that disables them
    // without a confirmed phone.
    EXPECT_TRUE(page.ScheduleButton->isEnabled());  // until the first change
    check(page, 0);
    EXPECT_FALSE(page.ScheduleButton->isEnabled());
    EXPECT_FALSE(page.CancelButton->isEnabled());
}

TEST_F(SmsPageTest, TopUpDialogOpensForTheControlCenterWhileThePollsTick)
{
    ASSERT_TRUE(startService(3)) << service.errorString().toStdString();
    writeEvents(kEvents);
    openWindow();
    TSmsPage& page = showSmsPage();
    // Set before the refresh so that the account answer carries the price on to the dialog's
    // Price.
    accountState().price = 1.5;
    page.RefreshBalanceImageClick();  // an account query runs while the dialog is open
    QString caption;
    QString footer;
    double price = 0;
    // The handler runs inside the dialog's loop; waiting there for Timer8 to stop proves the
    // account poll runs to its end while the dialog is modal, and RzButton2 then closes the
    // dialog.
    whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<TGetInvoiceForm*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        footer = dialog->RzLabel1->text();
        price = dialog->Price;
        EXPECT_EQ(dialog->RzButton1->font().family(), look::faceFont(look::Face::Verdana, 10).family());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Timer8->isActive(); }, 20000));
        dialog->RzButton2->click();
    });
    QTest::mouseClick(page.TopUpImage, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral(" DLKСС :: Пополнение баланса"));
    EXPECT_EQ(footer, QStringLiteral(" Datelark Control Center 3.2016.1201.3 "));
    EXPECT_DOUBLE_EQ(price, 1.5);
    // The balance came from the poll that finished inside the dialog, not from any query made
    // after it closed.
    EXPECT_EQ(page.BalancePanel->text(), QStringLiteral("3 СМС"));  // shown by the poll inside the dialog
}

TEST_F(SmsPageTest, PicturesActFromTheKeyboardAndAreNamedForAssistiveTools)
{
    UnreachableService nowhere;
    openWindow();
    TSmsPage& page = showSmsPage();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page.RefreshBalanceImage->accessibleName(), QStringLiteral("Обновить баланс"));
    EXPECT_NE(page.RefreshBalanceImage->focusPolicy() & Qt::TabFocus, 0);
    page.RefreshBalanceImage->setFocus();
    // Space on the focused picture acts as a click and starts the account poll.
    QTest::keyClick(page.RefreshBalanceImage, Qt::Key_Space);
    EXPECT_TRUE(form->Timer8->isActive());
    EXPECT_FALSE(page.PhoneEdit->accessibleName().isEmpty());
    EXPECT_FALSE(page.CodeEdit->accessibleName().isEmpty());
}

}  // namespace
}  // namespace datelark::test
