// The gadget control's own transport against servers on the loopback interface.
#include "service/gadget_transport.h"

#include "transport_test_support.h"

#include <gtest/gtest.h>

namespace datelark {
namespace {

using test::LoopbackServer;
using test::Reply;

// Shared handler: every request gets HTTP 200 with the body "OK", so a test using it checks only
// the request side.
Reply okReply(const test::RecordedRequest&)
{
    return Reply::http(200, "OK");
}

TEST(GadgetTransport, RequestAsTheServerSeesIt)
{
    LoopbackServer server(okReply);
    QString answer;
    // "txt=a=b" shows that only the first '=' separates name from value. The Cyrillic in txt2 must
    // arrive unchanged as a multipart field.
    ASSERT_TRUE(PostRequest(QString(),
        QStringLiteral("hid=12345-67890\r\nlogin=\r\nver=3.2016.1201.1\r\ntxt=a=b\r\ntxt2=Тест ё\r\n"),
        server.url(QStringLiteral("/program/dlk/dlk_reg.php")), answer));
    EXPECT_EQ(answer, QStringLiteral("OK"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const test::RecordedRequest& request = requests[0];
    // HTTP/1.0 with the path alone in the request line. The fixed Accept and User-Agent values are
    // what the server is expected to see.
    EXPECT_EQ(request.requestLine, "POST /program/dlk/dlk_reg.php HTTP/1.0");
    EXPECT_EQ(request.header("Accept"), "text/html, */*");
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("Proxy-Authorization"));
    EXPECT_EQ(test::multipartFields(request),
        test::expectedFields({{"hid", "12345-67890"}, {"login", ""}, {"ver", "3.2016.1201.1"}, {"txt", "a=b"},
            {"txt2", QStringLiteral("Тест ё")}}));
}

TEST(GadgetTransport, EmptyParameterTextSendsNothing)
{
    LoopbackServer server(okReply);
    // An absent string and strings made only of line breaks all count as empty text. The answer is
    // overwritten with a fixed message, and the call still returns true.
    for (const QString& params : {QString(), QStringLiteral("\r\n"), QStringLiteral("\r\n\r\n")}) {
        QString answer = QStringLiteral("stale");
        EXPECT_TRUE(PostRequest(QString(), params, server.url(), answer));
        EXPECT_EQ(answer, QStringLiteral("inStr is clear"));
    }
    // No connection at all proves that empty parameter text is answered locally, without
    // contacting the server.
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST(GadgetTransport, AnswerDecodedFromWindows1251)
{
    const QString sent = QStringLiteral("0~Reminder: Юбилей~2016-12-01 10:00:00~123|");
    // The server sends the text encoded as Windows-1251, and the client must decode it back to the
    // same QString.
    LoopbackServer server([&](const test::RecordedRequest&) { return Reply::http(200, test::cp1251(sent)); });
    QString answer;
    ASSERT_TRUE(PostRequest(QString(), QStringLiteral("hid=1\r\n"), server.url(), answer));
    EXPECT_EQ(answer, sent);
}

TEST(GadgetTransport, ANulEndsTheAnswer)
{
    LoopbackServer server([](const test::RecordedRequest&) {
        static const char body[] = "0~Reminder: A~2016-12-01~1|\0|1~Reminder: B~2016-12-02~2|";
        // "sizeof body - 1" drops only the terminator the literal adds, so the embedded NUL and
        // the record after it are really sent.
        return Reply::http(200, QByteArray(body, sizeof body - 1));
    });
    QString answer;
    ASSERT_TRUE(PostRequest(QString(), QStringLiteral("hid=1\r\n"), server.url(), answer));
    EXPECT_EQ(answer, QStringLiteral("0~Reminder: A~2016-12-01~1|"));
}

TEST(GadgetTransport, EmptyBodyIsAnAnswer)
{
    LoopbackServer server([](const test::RecordedRequest&) { return Reply::http(200, ""); });
    // Pre-filled so the test can tell an empty answer from an untouched one; an empty 200 body
    // still returns true.
    QString answer = QStringLiteral("stale");
    EXPECT_TRUE(PostRequest(QString(), QStringLiteral("hid=1\r\n"), server.url(), answer));
    EXPECT_EQ(answer, QString());
}

TEST(GadgetTransport, FailuresReturnFalseWithAnEmptyAnswer)
{
    struct Fault {
        const char* name;
        Reply reply;
    };
    const Fault faults[] = {
        {"HTTP 500", Reply::http(500, "Internal error")},
        {"authentication demanded",
            Reply::raw("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"dlk\"\r\nContent-Length: 4\r\n\r\ndeny")},
        {"garbage", Reply::raw("\x01\x02 garbage\r\n\r\n")},
        {"closed without a word", Reply::close()},
    };
    for (const Fault& fault : faults) {
        // A fresh server for each fault, so each one records exactly the single request made
        // against it.
        LoopbackServer server([&](const test::RecordedRequest&) { return fault.reply; });
        QString answer = QStringLiteral("stale");
        EXPECT_FALSE(PostRequest(QString(), QStringLiteral("hid=1\r\n"), server.url(), answer)) << fault.name;
        EXPECT_EQ(answer, QString()) << fault.name;
        // The credentials are never offered, not even to a server that asks for them.
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << fault.name;
        EXPECT_FALSE(requests[0].hasHeader("Authorization")) << fault.name;
    }

    QString answer;
    // A loopback port with nothing listening, so the connection is refused before any HTTP
    // exchange.
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/").arg(test::unusedLoopbackPort());
    EXPECT_FALSE(PostRequest(QString(), QStringLiteral("hid=1\r\n"), nowhere, answer));
}

TEST(GadgetTransport, ServerThatNeverAnswersIsGivenUp)
{
    // Lowers the total time limit to 500 ms through the environment, so the silent server makes
    // the call fail quickly instead of stalling the test.
    const test::ScopedEnvironment limit("DLK_TRANSPORT_TOTAL_TIMEOUT_MS", "500");
    LoopbackServer server([](const test::RecordedRequest&) { return Reply::silent(); });
    QString answer;
    EXPECT_FALSE(PostRequest(QString(), QStringLiteral("hid=1\r\n"), server.url(), answer));
}

TEST(GadgetTransport, ThreeProxyLinesAreIgnored)
{
    LoopbackServer proxy([](const test::RecordedRequest&) { return Reply::http(200, "via proxy"); });
    LoopbackServer server(okReply);
    QString answer;
    // Host, port and user with no fourth line for the password: the whole proxy text is ignored
    // and the request goes directly to the server.
    ASSERT_TRUE(PostRequest(QStringLiteral("127.0.0.1\r\n%1\r\nuser\r\n").arg(proxy.port()), QStringLiteral("hid=1\r\n"),
        server.url(), answer));
    EXPECT_EQ(answer, QStringLiteral("OK"));
    EXPECT_EQ(proxy.connectionCount(), 0);
}

TEST(GadgetTransport, FourProxyLinesSetHostPortUserAndPassword)
{
    LoopbackServer proxy([](const test::RecordedRequest&) { return Reply::http(200, "via proxy"); });
    // Nothing listens at the target port, so a successful answer can only have come through the
    // proxy.
    const QString target = QStringLiteral("http://127.0.0.1:%1/program/dlk/dlk_get_mes_stat.php").arg(test::unusedLoopbackPort());
    QString answer;
    ASSERT_TRUE(PostRequest(QStringLiteral("127.0.0.1\r\n%1\r\nproxyuser\r\nproxypass").arg(proxy.port()),
        QStringLiteral("hid=1\r\n"), target, answer));
    EXPECT_EQ(answer, QStringLiteral("via proxy"));

    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Through the proxy the request line carries the full target URL, not only the path.
    EXPECT_EQ(requests[0].requestLine, "POST " + target.toLatin1() + " HTTP/1.0");
    // Basic credentials are the base64 of "user:password", built from the third and fourth proxy
    // lines.
    EXPECT_EQ(requests[0].header("Proxy-Authorization"), "Basic " + QByteArray("proxyuser:proxypass").toBase64());
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
    EXPECT_EQ(test::multipartFields(requests[0]), test::expectedFields({{"hid", "1"}}));
}

TEST(GadgetTransport, FourProxyLinesWithAnUnreadablePortFail)
{
    LoopbackServer server(okReply);
    // Non-numeric, empty, zero and above 65535 are all rejected. Zero connections to the server
    // show that the call fails before it sends anything.
    for (const QString& port : {QStringLiteral("abc"), QString(), QStringLiteral("0"), QStringLiteral("70000")}) {
        QString answer;
        EXPECT_FALSE(PostRequest(QStringLiteral("127.0.0.1\r\n") + port + QStringLiteral("\r\nuser\r\npass"),
            QStringLiteral("hid=1\r\n"), server.url(), answer))
            << port.toStdString();
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

}  // namespace
}  // namespace datelark
