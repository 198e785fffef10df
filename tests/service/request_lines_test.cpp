// The exact parameter text and address of every request: the service reads fields by name in this
// order, and the line ends are part of the contract.

#include "platform/install_dir.h"
#include "service/account_query.h"
#include "service/invoice.h"
#include "service/message_statuses.h"
#include "service/send_sms.h"
#include "service/sms_scheduling.h"
#include "service/update_phone.h"
#include "service/version_query.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace datelark {
namespace {

// Every request in the table starts with this value as its hid line, so its text appears verbatim
// in each expected body.
const QString kHid = QStringLiteral("12345-67890");
// The bare host and the www alias differ in port, so each expected url shows which configuration
// key the operation read.
const QString kBare = QStringLiteral("http://127.0.0.1:7001");
const QString kWww = QStringLiteral("http://localhost:7002");

// An installation whose Config/service.cfg names the bare host and the www alias apart, so that
// every request shows which of them it addresses.
class RequestLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment variable overrides both host forms (see
        // EnvironmentAddressServesBothHostForms), so a value inherited from the shell would make
        // every url in the table point elsewhere.
        qunsetenv("DLK_SERVICE_URL");
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("Config"));
        // Config/service.cfg gets a host= line for the bare address and a www= line for the alias.
        writeConfig({QStringLiteral("host=") + kBare, QStringLiteral("www=") + kWww});
        // Points the installation at the temporary directory so Config/service.cfg is looked up
        // there. TearDown resets it so later tests do not read a directory that has already been
        // deleted.
        InstallDir::set(dir.path());
        test::resetModel();
    }
    void TearDown() override { InstallDir::reset(); }

    void writeConfig(const QStringList& lines)
    {
        // Lines are joined with CRLF and get no terminator after the last one, so the
        // configuration reader must accept a final line without a line end.
        test::writeBytes(dir.filePath(QStringLiteral("Config/service.cfg")), lines.join(QStringLiteral("\r\n")).toUtf8());
    }

    QTemporaryDir dir;
};

// The name is streamed into each failure message. The lines field is the exact request body,
// including every CRLF. The url field is the full address: host plus script path.
struct Expected {
    const char* name;
    ServiceRequest request;
    QString lines;
    QString url;
};

TEST_F(RequestLinesTest, EveryOperationSendsItsLinesInOrderToItsScript)
{
    // Each field is sent as name=value followed by CRLF, even the last one, and empty fields such
    // as login= are still sent. The notifier version keeps its "v. " and trailing space. The older
    // account request goes to the bare host and adds passwd. Phones gain a leading 7 (9031112233
    // becomes 79031112233). An '=' inside a value is sent as is. 200*0.75 prints as 150, and 3*0.1
    // prints as 0.3. CR and LF are removed from values, so "a\r\nstatus=1\nb" becomes one field.
    const std::vector<Expected> table = {
        {"account", queryAccountRequest(kHid, kControlCenterVersion),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\nver=3.2016.1201.3\r\n"), kWww + "/program/dlk/dlk_reg.php"},
        {"account from the tray notifier keeps its version text whole", queryAccountRequest(kHid, kNotifierVersion),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\nver=v. 3.2016.1201.3 \r\n"), kWww + "/program/dlk/dlk_reg.php"},
        {"account from the gadget", queryAccountRequest(kHid, kGadgetVersion),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\nver=3.2016.1201.1\r\n"), kWww + "/program/dlk/dlk_reg.php"},
        {"older account", queryAccountCs1Request(kHid, kReminderWindowVersion),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\npasswd=\r\nver=3.2016.1201.3\r\n"),
         kBare + "/program/mnda/1.00/mnda_reg_1.07.5.php"},
        {"last version carries no hid", lastVersionRequest(kControlCenterVersion, QStringLiteral("9021234567")),
         QStringLiteral("ver=3.2016.1201.3\r\nlogin=9021234567\r\n"), kWww + "/program/dlk/dlk_get_last_version.php"},
        {"confirmation code", sendSmsRequest(kHid, confirmationSms(QStringLiteral("9031112233"), QStringLiteral("4321"))),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\npasswd=\r\nstatus=0\r\nsign=MINDALERT\r\nsmscnt=1\r\n"
                        "to=79031112233\r\ntxt=Reminder: код подтверждения номера телефона - 4321\r\n"),
         kBare + "/program/dlk/dlk_send_sms.php"},
        {"ad-hoc SMS with the default sender",
         sendSmsRequest(kHid, adHocSms(QStringLiteral("9031112233"), QStringLiteral("Привет = hello"), 1)),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\npasswd=\r\nstatus=0\r\nsign=79000000000\r\nsmscnt=1\r\n"
                        "to=79031112233\r\ntxt=Привет = hello\r\n"),
         kBare + "/program/dlk/dlk_send_sms.php"},
        {"statuses", messageStatusesRequest(kHid), QStringLiteral("hid=12345-67890\r\n"),
         kWww + "/program/dlk/dlk_get_mes_stat.php"},
        {"invoice", invoiceRequest(kHid, 75.5, 50, QStringLiteral("ann@example.ru")),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\npasswd=\r\nsumm=75.5\r\nsmscnt=50\r\nemail=ann@example.ru\r\n"),
         kBare + "/program/dlk/dlk_send_invoice.php"},
        {"invoice of the Control Center: empty e-mail, whole amount", invoiceRequest(kHid, 200 * 0.75, 200, {}),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\npasswd=\r\nsumm=150\r\nsmscnt=200\r\nemail=\r\n"),
         kBare + "/program/dlk/dlk_send_invoice.php"},
        {"invoice turns quotes and apostrophes into backquotes",
         invoiceRequest(kHid, 3 * 0.1, 3, QStringLiteral("o'neil\"x\"@example.ru")),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\npasswd=\r\nsumm=0.3\r\nsmscnt=3\r\nemail=o`neil`x`@example.ru\r\n"),
         kBare + "/program/dlk/dlk_send_invoice.php"},
        {"update phone", updatePhoneRequest(kHid, QStringLiteral("9021234567")),
         QStringLiteral("hid=12345-67890\r\nlogin=9021234567\r\n"), kWww + "/program/dlk/dlk_update_phone.php"},
        {"a line break in a value would forge a field: it is dropped",
         sendSmsRequest(kHid, adHocSms(QStringLiteral("9031112233"), QStringLiteral("a\r\nstatus=1\nb"), 1)),
         QStringLiteral("hid=12345-67890\r\nlogin=\r\npasswd=\r\nstatus=0\r\nsign=79000000000\r\nsmscnt=1\r\n"
                        "to=79031112233\r\ntxt=astatus=1b\r\n"),
         kBare + "/program/dlk/dlk_send_sms.php"},
    };
    // Each row checks both the body and the address, and the row name tells which operation
    // failed.
    for (const Expected& row : table) {
        EXPECT_EQ(row.request.lines, row.lines) << row.name;
        EXPECT_EQ(row.request.url, row.url) << row.name;
    }
}

TEST_F(RequestLinesTest, SchedulingSendsRecordsOfEveryEventWithTheBatchTotal)
{
    auto first = std::make_shared<TReminderEvent>();
    first->EventDate = QStringLiteral("15.03.1980");
    first->EventDescription = QStringLiteral("Birthday of Ann");
    first->SID = QStringLiteral("77");
    auto second = std::make_shared<TReminderEvent>();
    second->EventDate = QStringLiteral("01.02.2000");  // passed this year: next year's day
    second->EventDescription = QString(61, QChar(u'я'));
    const ScheduleBatch batch = {scheduleEntry(first), scheduleEntry(second)};
    // "Reminder: Birthday of Ann" is 25 characters, which is one SMS. "Reminder: " plus 61
    // Cyrillic letters is 71 characters, which is two SMS.
    ASSERT_EQ(batch[0].smsCount, 1);
    ASSERT_EQ(batch[1].smsCount, 2);
    // DateConvForSMSSched yields a year-month-day date followed by a space. The 15 March event
    // stays in this year, while the 1 February event moves on a year.
    ASSERT_TRUE(first->DateConvForSMSSched().startsWith(QStringLiteral("2026-03-15 ")));
    ASSERT_TRUE(second->DateConvForSMSSched().startsWith(QStringLiteral("2027-02-01 ")));

    // Each record is date~text~count~SID and ends with '|', including the last one. The second
    // event has no SID, so its record ends "~2~|".
    const QString records = first->DateConvForSMSSched() + QStringLiteral("~Reminder: Birthday of Ann~1~77|") +
                            second->DateConvForSMSSched() + QStringLiteral("~Reminder: ") + QString(61, QChar(u'я')) +
                            QStringLiteral("~2~|");
    EXPECT_EQ(scheduleRecords(batch), records);

    const ServiceRequest add = scheduleRequest(kHid, ScheduleMode::Schedule, batch, QStringLiteral("9021234567"));
    // smscnt is the batch total 1+2=3. The phone gains its 7, and all records travel in the single
    // txt field. Unlike a plain SMS, no status line is sent.
    EXPECT_EQ(add.lines, QStringLiteral("hid=12345-67890\r\nlogin=\r\npasswd=\r\nsign=MINDALERT\r\nsmscnt=3\r\n"
                                        "to=79021234567\r\ntxt=") +
                             records + QStringLiteral("\r\n"));
    EXPECT_EQ(add.url, kBare + "/program/dlk/dlk_add_sch_sms.php");

    const ServiceRequest cancel = scheduleRequest(kHid, ScheduleMode::Cancel, batch, QStringLiteral("9021234567"));
    // Cancelling sends exactly the same body as scheduling; only the script differs.
    EXPECT_EQ(cancel.lines, add.lines);
    EXPECT_EQ(cancel.url, kBare + "/program/dlk/dlk_del_sch_sms.php");
}

TEST_F(RequestLinesTest, SenderOfAdHocSmsIsConfiguration)
{
    // The key is written upper case here and still read, so the key match ignores case.
    writeConfig({QStringLiteral("host=") + kBare, QStringLiteral("SENDER=79161234567")});
    EXPECT_EQ(adHocSenderNumber(), QStringLiteral("79161234567"));
    EXPECT_EQ(adHocSms(QStringLiteral("9031112233"), QStringLiteral("x"), 1).sign, QStringLiteral("79161234567"));
    // An empty sender value, with no host line either, falls back to the default number.
    writeConfig({QStringLiteral("sender=")});
    EXPECT_EQ(adHocSenderNumber(), QStringLiteral("79000000000"));
}

TEST_F(RequestLinesTest, EnvironmentAddressServesBothHostForms)
{
    // The variable is read at each call, not once. It replaces the www alias for the account
    // script and the bare host for the payment page.
    qputenv("DLK_SERVICE_URL", "http://127.0.0.1:7003");
    EXPECT_EQ(queryAccountRequest(kHid, kControlCenterVersion).url, QStringLiteral("http://127.0.0.1:7003/program/dlk/dlk_reg.php"));
    EXPECT_EQ(paymentPageUrl(QStringLiteral("57")), QStringLiteral("http://127.0.0.1:7003/payment/onpay/index4.php?num=57"));
    qunsetenv("DLK_SERVICE_URL");
    // Once the variable is unset, the payment page goes back to the configured bare host.
    EXPECT_EQ(paymentPageUrl(QStringLiteral("57")), kBare + "/payment/onpay/index4.php?num=57");
}

TEST(MoneyFormat, ShortestFormWithPoint)
{
    EXPECT_EQ(formatMoney(75.5), QStringLiteral("75.5"));
    EXPECT_EQ(formatMoney(150), QStringLiteral("150"));
    EXPECT_EQ(formatMoney(0), QStringLiteral("0"));
    // 100*1.1 is 110.00000000000001 as a double, yet it prints as 110, so the tiny binary error of
    // such products never reaches the invoice amount.
    EXPECT_EQ(formatMoney(100 * 1.1), QStringLiteral("110"));
    EXPECT_EQ(formatMoney(0.75), QStringLiteral("0.75"));
}

}  // namespace
}  // namespace datelark
