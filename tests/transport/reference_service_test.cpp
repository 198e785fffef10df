// Both transports against the reference web service on the loopback interface: the real scripts,
// and Cyrillic texts that travel to the service and come back in its answers.
#include "service/answer_split.h"
#include "service/gadget_transport.h"
#include "service/transport.h"

#include "test_paths.h"
#include "web_service/web_service.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace datelark {
namespace {

using Send = std::function<QString(const QString& params, const QString& url)>;

// A named way of sending: parameters as CRLF-separated key=value lines and a URL go in, and the
// answer text comes out.
struct Transport {
    const char* name;
    Send send;
};

// Lets gtest print the transport's name, rather than raw bytes, in parameter descriptions.
void PrintTo(const Transport& transport, std::ostream* out)
{
    *out << transport.name;
}

QString throughLibrary(const QString& params, const QString& url)
{
    // Goes through the transport library staged at Dll/001.dll under the build's stage directory.
    return SendServiceRequestThrough(QStringLiteral(DATELARK_STAGE_DIR "/Dll/001.dll"), params, url);
}

QString throughGadget(const QString& params, const QString& url)
{
    // Passes an empty proxy text and returns whatever PostRequest left in answer.
    QString answer;
    PostRequest(QString(), params, url, answer);
    return answer;
}

class ReferenceServiceTest : public ::testing::TestWithParam<Transport> {
protected:
    // Each test gets a fresh database in its own temporary directory, so accounts and reminders
    // from one test never reach another. The latest version and the initial balance are the values
    // that VersionAndAccountQueries expects back.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        web::WebServiceConfig config;
        config.databasePath = dir_.filePath(QStringLiteral("service.db")).toStdString();
        config.latestVersion = "3.2017.0101.1";
        config.accountDefaults.initialBalance = 10;
        config.senderInterval = std::chrono::hours(1);
        service_ = std::make_unique<web::WebService>(std::move(config));
        // Port 0 lets the service pick a free port, which url() then reads back.
        ASSERT_EQ(service_->start(0).error, web::StartError::None);
    }

    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(service_->port()).arg(QLatin1String(path));
    }

    QString send(const QString& params, const char* path) const { return GetParam().send(params, url(path)); }

    QTemporaryDir dir_;
    std::unique_ptr<web::WebService> service_;
};

// The registration answer must have at least 13 colon-separated fields, with field 4 equal to the
// balance of 10 set in SetUp.
TEST_P(ReferenceServiceTest, VersionAndAccountQueries)
{
    EXPECT_EQ(TrimAnswer(send(QStringLiteral("ver=3.2016.1201.3\r\nlogin=\r\n"), "/program/dlk/dlk_get_last_version.php")),
        QStringLiteral("CS2:3.2017.0101.1"));

    const QStringList account = SplitAnswer(
        TrimAnswer(send(QStringLiteral("hid=12345-67890\r\nlogin=\r\nver=3.2016.1201.3\r\n"), "/program/dlk/dlk_reg.php")),
        u':');
    ASSERT_GE(account.size(), 13) << account.join(u':').toStdString();
    EXPECT_EQ(account[0], QStringLiteral("CS2"));
    EXPECT_EQ(account[4], QStringLiteral("10"));
}

// The text passes through the transport's encoding, the service's storage and the status query.
// Finding it whole between ~ marks shows that the Cyrillic letters, Ё and № survived every step.
// The status list must also end with ~ followed by the answer to the add call.
TEST_P(ReferenceServiceTest, CyrillicTextComesBackAsSent)
{
    const QString text = QStringLiteral("Reminder: День рождения Ёлкина №1");
    // Reminders go only to the account's confirmed phone.
    send(QStringLiteral("hid=12345-67890\r\nlogin=9021234567\r\n"), "/program/dlk/dlk_update_phone.php");
    const QString added = send(QStringLiteral("hid=12345-67890\r\nlogin=\r\npasswd=\r\nsign=MINDALERT\r\nsmscnt=1\r\n"
                                              "to=79021234567\r\ntxt=2030-01-01 10:00:00~")
            + text + QStringLiteral("~1~|\r\n"),
        "/program/dlk/dlk_add_sch_sms.php");
    ASSERT_FALSE(added.isEmpty());

    const QString statuses = TrimAnswer(send(QStringLiteral("hid=12345-67890\r\n"), "/program/dlk/dlk_get_mes_stat.php"));
    EXPECT_TRUE(statuses.contains(u'~' + text + u'~')) << statuses.toStdString();
    EXPECT_TRUE(statuses.endsWith(u'~' + added)) << statuses.toStdString();
}

TEST_P(ReferenceServiceTest, RefusedRequestIsNoAnswer)
{
    // No "hid": the service refuses with an HTTP error status, which the callers see as no answer.
    EXPECT_EQ(send(QStringLiteral("login=\r\n"), "/program/dlk/dlk_reg.php"), QString());
}

// Names each instance after its transport, so failures read as
// BothTransports/ReferenceServiceTest.Name/library or /gadget.
INSTANTIATE_TEST_SUITE_P(BothTransports, ReferenceServiceTest,
    ::testing::Values(Transport{"library", throughLibrary}, Transport{"gadget", throughGadget}),
    [](const ::testing::TestParamInfo<Transport>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace datelark
