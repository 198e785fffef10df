/*
 * Checks the balance top-up dialog TGetInvoiceForm. Its package captions are built from Price with
 * a decimal comma. Done stays disabled until a package is checked, whether by mouse, accessibility
 * action or setChecked, and SmsCount and Amount follow each pick. After Done, Timer5 polls for the
 * order's outcome: a ReferenceService yields a payment page opened through the recording opener,
 * and an UnreachableService yields one error message with the form left open. The wait cursor must
 * be gone after success, failure or closing.
 */
#include "dialog_fixture.h"
#include "dialogs/get_invoice_form.h"
#include "look/flat_button.h"
#include "look/picture_label.h"
#include "reference_service.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace datelark;
using namespace datelark::test;

namespace {

// An empty subclass, so these tests get their own suite name and reuse DialogTest's installation
// and seams.
class GetInvoiceFormTest : public DialogTest {};

// Polling is over once Timer5 stops. The helper returns false if that takes more than 15 seconds,
// so the ASSERT around it ends the test instead of reading a half-finished form.
bool waitForPollEnd(TGetInvoiceForm& form)
{
    return QTest::qWaitFor([&] { return !form.Timer5->isActive(); }, 15000);
}

}  // namespace

TEST_F(GetInvoiceFormTest, PackageCaptionsUseTheDecimalComma)
{
    // Worked values: 50 × 0.75 = 37.5 is shown as "37,5", and 200 × 0.75 = 150 is shown with no
    // fraction. Price 0 must still give well-formed captions, with totals of 0.
    struct Case {
        double price;
        const char* captions[3];
    } const cases[] = {
        {0.75,
         {"50 СМС по 0,75 руб., итого: 37,5 руб.", "100 СМС по 0,75 руб., итого: 75 руб.",
          "200 СМС по 0,75 руб., итого: 150 руб."}},
        {1.5,
         {"50 СМС по 1,5 руб., итого: 75 руб.", "100 СМС по 1,5 руб., итого: 150 руб.",
          "200 СМС по 1,5 руб., итого: 300 руб."}},
        {0, {"50 СМС по 0 руб., итого: 0 руб.", "100 СМС по 0 руб., итого: 0 руб.", "200 СМС по 0 руб., итого: 0 руб."}},
    };
    for (const Case& c : cases) {
        // A fresh form for each price. Price is set before show, and the captions are checked
        // after it.
        TGetInvoiceForm form;
        form.Price = c.price;
        form.show();
        EXPECT_EQ(form.RzRadioButton1->text(), QString::fromUtf8(c.captions[0])) << c.price;
        EXPECT_EQ(form.RzRadioButton2->text(), QString::fromUtf8(c.captions[1])) << c.price;
        EXPECT_EQ(form.RzRadioButton3->text(), QString::fromUtf8(c.captions[2])) << c.price;
    }
}

TEST_F(GetInvoiceFormTest, CreationTexts)
{
    TGetInvoiceForm form;
    // The leading and trailing spaces are part of the expected texts.
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Пополнение баланса"));
    EXPECT_EQ(form.RzLabel1->text(), QStringLiteral(" Datelark  3.2016.1201.3 "));
    EXPECT_EQ(form.RzButton1->text(), QStringLiteral("Готово"));
    EXPECT_EQ(form.RzButton2->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(form.Timer5->interval(), 100);
    EXPECT_FALSE(form.Timer5->isActive());
    // Switching to Control Center mode replaces the product name in the label and prefixes the
    // title. The two letters after DLK are given as Unicode escapes of Cyrillic Es, so a Latin
    // "CC" would not match.
    form.configureForControlCenter(QStringLiteral("Datelark Control Center"), QStringLiteral("3.2016.1201.3"));
    EXPECT_EQ(form.RzLabel1->text(), QStringLiteral(" Datelark Control Center 3.2016.1201.3 "));
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" DLK\u0421\u0421 :: Пополнение баланса"));
}

TEST_F(GetInvoiceFormTest, DoneWaitsForAPick)
{
    TGetInvoiceForm form;
    form.Price = 0.75;
    form.show();
    // Done is disabled until a package is chosen.
    EXPECT_FALSE(form.RzButton1->isEnabled());
    QTest::mouseClick(form.RzRadioButton3, Qt::LeftButton);
    EXPECT_TRUE(form.RzButton1->isEnabled());
    // 200 × 0.75 = 150. Picking the first package afterwards must recompute both values to 50 ×
    // 0.75 = 37.5, not keep the first pick.
    EXPECT_EQ(form.SmsCount, 200);
    EXPECT_DOUBLE_EQ(form.Amount, 150.0);
    QTest::mouseClick(form.RzRadioButton1, Qt::LeftButton);
    EXPECT_EQ(form.SmsCount, 50);
    EXPECT_DOUBLE_EQ(form.Amount, 37.5);
}

// Assistive tools check a package through the accessible action, without a click; the keyboard's
// arrows move the check the same way.
TEST_F(GetInvoiceFormTest, PackageCheckedWithoutAClickEnablesDone)
{
    TGetInvoiceForm form;
    form.Price = 1.5;
    form.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form.RzRadioButton2);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    const QStringList actions = accessible->actionInterface()->actionNames();
    // Platforms differ in which action an accessible radio button offers, so toggle is used when
    // present and press otherwise.
    const QString action = actions.contains(QAccessibleActionInterface::toggleAction())
                               ? QAccessibleActionInterface::toggleAction()
                               : QAccessibleActionInterface::pressAction();
    accessible->actionInterface()->doAction(action);
    EXPECT_TRUE(form.RzRadioButton2->isChecked());
    EXPECT_TRUE(form.RzButton1->isEnabled());
    EXPECT_EQ(form.SmsCount, 100);
    // 100 × 1.5 = 150.
    EXPECT_DOUBLE_EQ(form.Amount, 150.0);
    // A programmatic check, with no click and no key, must also update the count.
    form.RzRadioButton3->setChecked(true);
    EXPECT_EQ(form.SmsCount, 200);
}

// The payment aggregator's logo is a picture: nothing to press, named for what it shows.
TEST_F(GetInvoiceFormTest, LogoIsAPicture)
{
    TGetInvoiceForm form;
    form.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form.Image1);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Graphic);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Платежный агрегатор OnPay"));
    // Passes either when there is no action interface at all or when it offers no press action.
    EXPECT_FALSE(accessible->actionInterface() &&
                 accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(form.Image1->focusPolicy(), Qt::NoFocus);
}

TEST_F(GetInvoiceFormTest, InvoiceOpensThePaymentPageAndCloses)
{
    ReferenceService service;
    // The service is started at the same price the form uses. On failure, its error text is
    // printed with the assertion.
    ASSERT_TRUE(service.start({QStringLiteral("--price"), QStringLiteral("0.75")})) << service.errorString().toStdString();
    // Points the form's requests at this service.
    service.useForRequests();
    TGetInvoiceForm form;
    form.Price = 0.75;
    form.show();
    QTest::mouseClick(form.RzRadioButton3, Qt::LeftButton);
    form.RzButton1->click();
    // Done only starts the poll. The outcome is read later by Timer5's ticks.
    EXPECT_TRUE(form.Timer5->isActive());
    ASSERT_TRUE(waitForPollEnd(form));
    ASSERT_EQ(opener.urls.size(), 1);
    EXPECT_TRUE(opener.urls[0].startsWith(service.baseUrl() + QStringLiteral("/payment/onpay/index4.php?num=")))
        << opener.urls[0].toStdString();
    // The reference service's invoice number is a token of 128 random bits: no integer holds it.
    const QString number = opener.urls[0].section(QLatin1Char('='), -1);
    EXPECT_GE(number.size(), 20);
    // A success gives result 1 and a hidden form, with no message and no override cursor left
    // behind.
    EXPECT_EQ(form.invoiceResult(), 1);
    EXPECT_EQ(form.invoiceNumber(), number);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A second order in the same run waits for its own number.
    TGetInvoiceForm again;
    again.Price = 0.75;
    again.show();
    QTest::mouseClick(again.RzRadioButton1, Qt::LeftButton);
    again.RzButton1->click();
    ASSERT_TRUE(waitForPollEnd(again));
    ASSERT_EQ(opener.urls.size(), 2);
    EXPECT_EQ(again.invoiceNumber(), opener.urls[1].section(QLatin1Char('='), -1));
    EXPECT_NE(again.invoiceNumber(), number);
}

TEST_F(GetInvoiceFormTest, FailedOrderShowsTheErrorAndStaysOpen)
{
    // With the service unreachable, the order fails. The result is -1 and exactly one error
    // message appears. Nothing is opened, and Done is enabled again so the user can retry.
    UnreachableService nowhere;
    TGetInvoiceForm form;
    form.Price = 1.5;
    form.show();
    QTest::mouseClick(form.RzRadioButton2, Qt::LeftButton);
    form.RzButton1->click();
    ASSERT_TRUE(waitForPollEnd(form));
    EXPECT_EQ(form.invoiceResult(), -1);
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls()[0].T, 2);
    EXPECT_EQ(MessageBoxSeam::calls()[0].BT, 0);
    EXPECT_EQ(MessageBoxSeam::calls()[0].Txt, QStringLiteral("255=Извините, произошла ошибка при заказе счета и оплате"));
    EXPECT_TRUE(opener.urls.isEmpty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.RzButton1->isEnabled());
    EXPECT_FALSE(form.waitCursorShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GetInvoiceFormTest, HourglassWhileWaitingAndGoneWhenClosed)
{
    UnreachableService nowhere;
    {
        TGetInvoiceForm form;
        form.show();
        QTest::mouseClick(form.RzRadioButton1, Qt::LeftButton);
        // Ticks while the order is still pending raise the hourglass once.
        form.Timer5->start();
        form.Timer5Timer();
        form.Timer5Timer();
        EXPECT_TRUE(form.waitCursorShown());
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        // Cancel hides the form, and leaving the scope destroys it. After that, no override cursor
        // may remain.
        form.RzButton2->click();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
