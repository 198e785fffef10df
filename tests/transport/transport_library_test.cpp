// Requests through the real staged transport library Dll/001.dll, bound by path, to a server on
// the loopback interface.
#include "service/transport.h"

#include "platform/bstr.h"
#include "platform/install_dir.h"
#include "test_support.h"
#include "transport_test_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <thread>

#include <gtest/gtest.h>

namespace datelark {
namespace {

using test::kStagedTransportLibrary;
using test::LoopbackServer;
using test::Reply;

// A handler that answers every request with 200 and the body "OK".
Reply okReply(const test::RecordedRequest&)
{
    return Reply::http(200, "OK");
}

// Checks the wire form. It expects a POST to the URL's path and a multipart body with one field
// per input line, in the same order. It also expects no Authorization header and the Cyrillic
// field intact. The value a=b shows that only the first = splits name from value.
TEST(TransportLibrary, OneFieldPerLineInOrderAndInWindows1251)
{
    LoopbackServer server(okReply);
    const QString answer = SendServiceRequestThrough(kStagedTransportLibrary,
        QStringLiteral("hid=12345-67890\r\nlogin=\r\nver=3.2016.1201.3\r\ntxt=a=b\r\n"
                       "txt2=Напоминание: день рождения Ёлкина\r\n"),
        server.url(QStringLiteral("/program/dlk/dlk_reg.php")));
    EXPECT_EQ(answer, QStringLiteral("OK"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].requestLine.startsWith("POST /program/dlk/dlk_reg.php HTTP/1."));
    EXPECT_TRUE(requests[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
    EXPECT_EQ(test::multipartFields(requests[0]),
        test::expectedFields({{"hid", "12345-67890"}, {"login", ""}, {"ver", "3.2016.1201.3"}, {"txt", "a=b"},
            {"txt2", QStringLiteral("Напоминание: день рождения Ёлкина")}}));
}

TEST(TransportLibrary, AnswerDecodedFromWindows1251AndKeptAsReceived)
{
    // The leading space and the trailing CRLF are kept, so the answer must come back exactly as
    // sent once decoded from Windows-1251.
    const QString sent = QStringLiteral(" CS2:Отправлено:№5\r\n");
    LoopbackServer server([&](const test::RecordedRequest&) { return Reply::http(200, test::cp1251(sent)); });
    EXPECT_EQ(SendServiceRequestThrough(kStagedTransportLibrary, QStringLiteral("hid=1\r\n"), server.url()), sent);
}

TEST(TransportLibrary, ANulEndsTheAnswer)
{
    LoopbackServer server([](const test::RecordedRequest&) {
        // sizeof body - 1 drops only the array's own terminator, so the zero byte after 7 and
        // everything behind it are sent.
        static const char body[] = "CS2:1:2:3:7\0:garbage:9000000000";
        return Reply::http(200, QByteArray(body, sizeof body - 1));
    });
    EXPECT_EQ(SendServiceRequestThrough(kStagedTransportLibrary, QStringLiteral("hid=1\r\n"), server.url()),
              QStringLiteral("CS2:1:2:3:7"));
}

TEST(TransportLibrary, ThroughTheInstallationsOwnLibrary)
{
    LoopbackServer server(okReply);
    // Points the installation directory at the stage directory so that SendServiceRequest finds
    // its library there. It is reset right after the call.
    InstallDir::set(QStringLiteral(DATELARK_STAGE_DIR));
    const QString answer = SendServiceRequest(QStringLiteral("hid=1\r\n"), server.url());
    InstallDir::reset();
    EXPECT_EQ(answer, QStringLiteral("OK"));
}

TEST(TransportLibrary, ServerFaultsGiveNoAnswer)
{
    struct Fault {
        const char* name;
        Reply reply;
    };
    // The cases are error statuses, an authentication challenge, a redirect, a reply that is not
    // HTTP, a body shorter than its Content-Length, and a close with no reply.
    const Fault faults[] = {
        {"HTTP 500", Reply::http(500, "Internal error")},
        {"HTTP 404", Reply::http(404, "Not here")},
        {"HTTP 401", Reply::raw("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n"
                                "Content-Length: 4\r\n\r\ndeny")},
        {"redirect", Reply::raw("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 5\r\n\r\nmoved")},
        {"garbage", Reply::raw("garbage that is no HTTP at all\r\n\r\n")},
        {"body cut short", Reply::raw("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort")},
        {"closed without a word", Reply::close()},
    };
    for (const Fault& fault : faults) {
        // A fresh server per fault, so each count of exactly one request stands on its own.
        LoopbackServer server([&](const test::RecordedRequest&) { return fault.reply; });
        EXPECT_EQ(SendServiceRequestThrough(kStagedTransportLibrary, QStringLiteral("hid=1\r\n"), server.url()), QString())
            << fault.name;
        EXPECT_EQ(server.requests().size(), 1u) << fault.name;
    }
}

TEST(TransportLibrary, NothingListeningGivesNoAnswer)
{
    // One URL where nothing listens and one empty URL; both must give an empty answer.
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(test::unusedLoopbackPort());
    EXPECT_EQ(SendServiceRequestThrough(kStagedTransportLibrary, QStringLiteral("hid=1\r\n"), url), QString());
    EXPECT_EQ(SendServiceRequestThrough(kStagedTransportLibrary, QStringLiteral("hid=1\r\n"), QString()), QString());
}

TEST(TransportLibrary, ServerThatNeverAnswersIsGivenUpAtTheTotalLimit)
{
    // The silent server keeps the connection open without answering, so only the total limit set
    // in this variable can end the call.
    const test::ScopedEnvironment limit("DLK_TRANSPORT_TOTAL_TIMEOUT_MS", "500");
    LoopbackServer server([](const test::RecordedRequest&) { return Reply::silent(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(SendServiceRequestThrough(kStagedTransportLibrary, QStringLiteral("hid=1\r\n"), server.url()), QString());
    // Far below the 60 s default: the limit from the environment was the one in force.
    EXPECT_LT(timer.elapsed(), 20'000);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(TransportLibrary, LargeAnswersArriveWholeUpToTheCap)
{
    // 5 MiB must come back whole and byte for byte, while 17 MiB must give an empty answer.
    const QByteArray fiveMegabytes(5 * 1024 * 1024, 'x');
    LoopbackServer server([&](const test::RecordedRequest&) { return Reply::http(200, fiveMegabytes); });
    const QString answer = SendServiceRequestThrough(kStagedTransportLibrary, QStringLiteral("hid=1\r\n"), server.url());
    EXPECT_EQ(answer.size(), fiveMegabytes.size());
    EXPECT_TRUE(answer == QString::fromLatin1(fiveMegabytes));

    const QByteArray tooLarge(17 * 1024 * 1024, 'y');
    LoopbackServer flood([&](const test::RecordedRequest&) { return Reply::http(200, tooLarge); });
    EXPECT_EQ(SendServiceRequestThrough(kStagedTransportLibrary, QStringLiteral("hid=1\r\n"), flood.url()), QString());
}

// Each bad path must fail to bind with its own reason, and sending through it must return empty
// with no connection reaching the server. LIBRARY_WITHOUT_EXPORT must report NoExport rather than
// LoadError.
TEST(TransportLibrary, MissingOrForeignLibrariesGiveNoAnswerAndSendNothing)
{
    LoopbackServer server(okReply);
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Dll/001.dll"));
    const QString notALibrary = dir.filePath(QStringLiteral("text.dll"));
    test::writeBytes(notALibrary, "this is no shared object");

    EXPECT_EQ(bindTransportLibrary(missing), TransportBinding::LoadError);
    EXPECT_EQ(bindTransportLibrary(notALibrary), TransportBinding::LoadError);
    EXPECT_EQ(bindTransportLibrary(QStringLiteral(LIBRARY_WITHOUT_EXPORT)), TransportBinding::NoExport);
    EXPECT_EQ(bindTransportLibrary(kStagedTransportLibrary), TransportBinding::Bound);

    for (const QString& path : {missing, notALibrary, QStringLiteral(LIBRARY_WITHOUT_EXPORT), QString()})
        EXPECT_EQ(SendServiceRequestThrough(path, QStringLiteral("hid=1\r\n"), server.url()), QString()) << path.toStdString();
    EXPECT_EQ(server.connectionCount(), 0);
}

// A failed load must not be remembered: once the file appears at the same path, binding succeeds.
TEST(TransportLibrary, LibraryInstalledAfterAFailedLoadIsFound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("001.dll"));
    EXPECT_EQ(bindTransportLibrary(path), TransportBinding::LoadError);
    ASSERT_TRUE(QFile::copy(kStagedTransportLibrary, path));
    EXPECT_EQ(bindTransportLibrary(path), TransportBinding::Bound);
}

TEST(TransportLibrary, ConcurrentCallersGetTheirOwnAnswers)
{
    // Each request carries n=t-r, and each answer is expected to be "echo " plus that value. So
    // thread 2's fourth answer must read "echo 2-3", which shows that no answer went to the wrong
    // caller.
    LoopbackServer server(test::echoFieldN);
    constexpr int kThreads = 4;
    constexpr int kRequestsEach = 6;
    std::vector<std::thread> threads;
    std::vector<QStringList> answers(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRequestsEach; ++r) {
                const QString n = QStringLiteral("%1-%2").arg(t).arg(r);
                answers[t].append(SendServiceRequestThrough(
                    kStagedTransportLibrary, QStringLiteral("hid=1\r\nn=") + n + QStringLiteral("\r\n"), server.url()));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int r = 0; r < kRequestsEach; ++r)
            EXPECT_EQ(answers[t].value(r), QStringLiteral("echo %1-%2").arg(t).arg(r));
    }
}

// The export itself, as any program would call it: the contract's strings, a proxy from four lines.
class TransportExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads the staged library directly and looks up SendRequest, calling the export without
        // the program's own binding code.
        handle_ = dlopen(test::kStagedTransportLibrary.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        sendRequest_ = reinterpret_cast<SendRequestEntry>(dlsym(handle_, "SendRequest"));
        ASSERT_NE(sendRequest_, nullptr);
    }

    QString call(const QString& proxy, const QString& params, const QString& url)
    {
        // Passes the three texts as owned BStrs. The answer stays null when there is none, which
        // reads as empty, and it is freed here because the caller owns it.
        const OwnedBStr proxyText(proxy.toStdU16String());
        const OwnedBStr paramsText(params.toStdU16String());
        const OwnedBStr urlText(url.toStdU16String());
        BStr answer = nullptr;
        sendRequest_(&answer, proxyText.get(), paramsText.get(), urlText.get());
        const QString result = QString::fromStdU16String(std::u16string(bstrView(answer)));
        freeBStr(answer);
        return result;
    }

    using SendRequestEntry = void (*)(BStr*, BStr, BStr, BStr);
    void* handle_ = nullptr;  // never closed, like the programs do
    SendRequestEntry sendRequest_ = nullptr;
};

TEST_F(TransportExport, FourProxyLinesGoThroughTheProxy)
{
    // Lines given as host, port, user and password send the request to the proxy, with the
    // absolute target URL in its request line and a Basic Proxy-Authorization for user:secret.
    // Nothing listens at the target, so "via proxy" can only come from the proxy.
    LoopbackServer proxy([](const test::RecordedRequest&) { return Reply::http(200, "via proxy"); });
    const QString target = QStringLiteral("http://127.0.0.1:%1/program/dlk/dlk_reg.php").arg(test::unusedLoopbackPort());
    const QString proxyLines = QStringLiteral("127.0.0.1\r\n%1\r\nuser\r\nsecret\r\n").arg(proxy.port());
    EXPECT_EQ(call(proxyLines, QStringLiteral("hid=1\r\n"), target), QStringLiteral("via proxy"));
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine.split(' ').value(1), target.toLatin1());
    EXPECT_EQ(requests[0].header("Proxy-Authorization"), "Basic " + QByteArray("user:secret").toBase64());
}

TEST_F(TransportExport, OtherProxyTextsMeanNoProxy)
{
    LoopbackServer proxy([](const test::RecordedRequest&) { return Reply::http(200, "via proxy"); });
    LoopbackServer server(okReply);
    const QString port = QString::number(proxy.port());
    // An empty text, three lines and five lines must each produce a direct request, so the proxy
    // sees no connection and the server sees one per call.
    for (const QString& lines : {QString(), QStringLiteral("127.0.0.1\r\n") + port + QStringLiteral("\r\nuser\r\n"),
             QStringLiteral("127.0.0.1\r\n") + port + QStringLiteral("\r\nuser\r\nsecret\r\nextra\r\n")})
        EXPECT_EQ(call(lines, QStringLiteral("hid=1\r\n"), server.url()), QStringLiteral("OK"));
    EXPECT_EQ(proxy.connectionCount(), 0);
    EXPECT_EQ(server.connectionCount(), 3);
}

TEST_F(TransportExport, NoAnswerLeavesTheAnswerNull)
{
    BStr answer = nullptr;
    const OwnedBStr url(std::u16string(u"http://127.0.0.1:") + QString::number(test::unusedLoopbackPort()).toStdU16String());
    // With no answer, the out pointer is left null.
    sendRequest_(&answer, nullptr, nullptr, url.get());
    EXPECT_EQ(answer, nullptr);
    sendRequest_(nullptr, nullptr, nullptr, url.get());  // no place for an answer: nothing happens
}

}  // namespace
}  // namespace datelark
