// The service keeps answering while clients are slow or idle: a request's headers and body have a
// deadline, idle connections are closed, and beyond the workers and the queue a client is told 503
// at once. Raw sockets on 127.0.0.1; every loop is bounded in count and time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "running_service.h"

using namespace datelark;
using namespace datelark::test;
using namespace std::chrono_literals;

namespace {

const std::string kAccountPath = "/program/dlk/dlk_reg.php";

class Socket final {
public:
    explicit Socket(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) const
    {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // What arrives until the server closes the connection or the wait runs out; closed tells which.
    std::string receiveUntilClosed(std::chrono::milliseconds wait, bool* closed) const
    {
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        *closed = false;
        // At least one look, also when there is no time to wait.
        for (bool first = true; first || std::chrono::steady_clock::now() < deadline; first = false) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, wait.count() == 0 ? 0 : 50) <= 0)
                continue;
            char buffer[1024];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                *closed = true;
                break;
            }
            received.append(buffer, std::size_t(got));
        }
        return received;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

web::WebServiceConfig limitedConfig(web::ConnectionLimits limits)
{
    web::WebServiceConfig config = RunningService::defaultConfig();
    config.limits = limits;
    return config;
}

bool accountAnswered(const RunningService& running)
{
    const Reply reply = running.client().post(kAccountPath, {{"hid", "46600-43981"}, {"login", ""}, {"ver", "3"}});
    return reply.transportOk && reply.status == 200 && reply.text().rfind("CS2:", 0) == 0;
}

} // namespace

TEST(WebServiceConnectionLimits, ClientsThatDripTheirHeadersAreCutOffAndOthersAreServedMeanwhile)
{
    web::ConnectionLimits limits;
    limits.requestDeadline = 1500ms;
    RunningService running(limitedConfig(limits));
    ASSERT_TRUE(running.started());

    // More drippers than httplib's eight default workers: before, they held every worker for as
    // long as they kept sending a byte now and then.
    constexpr int kDrippers = 12;
    constexpr int kMaxDrips = 60;  // 6 s at most, far past the deadline
    std::atomic<int> cutOff{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> drippers;
    for (int i = 0; i < kDrippers; ++i) {
        drippers.emplace_back([&, port = running.service().port()] {
            Socket socket(port);
            if (!socket.connected() || !socket.send("POST " + kAccountPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"))
                return;
            for (int drip = 0; drip < kMaxDrips && !stop; ++drip) {
                bool closed = false;
                socket.receiveUntilClosed(100ms, &closed);
                if (closed || !socket.send("X")) {
                    ++cutOff;
                    return;
                }
            }
        });
    }
    std::this_thread::sleep_for(300ms);  // the drippers have taken their workers
    EXPECT_TRUE(accountAnswered(running));
    for (auto& dripper : drippers)
        dripper.join();
    stop = true;
    EXPECT_EQ(cutOff.load(), kDrippers);
    EXPECT_TRUE(accountAnswered(running));
}

TEST(WebServiceConnectionLimits, HundredsOfIdleConnectionsDoNotStopTheServiceAndAreClosed)
{
    RunningService running;  // the service's own limits
    ASSERT_TRUE(running.started());

    constexpr int kIdle = 300;
    std::vector<std::unique_ptr<Socket>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<Socket>(running.service().port()));
        ASSERT_TRUE(idle.back()->connected()) << i;
    }
    // Answered while every idle connection is still open.
    EXPECT_TRUE(accountAnswered(running));
    int stillOpen = 0;
    for (const auto& socket : idle) {
        bool closed = false;
        socket->receiveUntilClosed(0ms, &closed);
        stillOpen += !closed;
    }
    EXPECT_EQ(stillOpen, kIdle);

    // Then each of them is closed after the idle time-out, without a word.
    int closed = 0;
    for (const auto& socket : idle) {
        bool wasClosed = false;
        const std::string said = socket->receiveUntilClosed(15s, &wasClosed);
        closed += wasClosed;
        EXPECT_EQ(said, "");
    }
    EXPECT_EQ(closed, kIdle);
}

TEST(WebServiceConnectionLimits, BeyondTheWorkersAndTheQueueAClientIsToldBusyAtOnce)
{
    web::ConnectionLimits limits;
    limits.maxWorkers = 2;
    limits.maxQueued = 2;
    limits.idleTimeout = 1500ms;
    RunningService running(limitedConfig(limits));
    ASSERT_TRUE(running.started());

    std::vector<std::unique_ptr<Socket>> sockets;
    for (int i = 0; i < 6; ++i) {
        sockets.push_back(std::make_unique<Socket>(running.service().port()));
        ASSERT_TRUE(sockets.back()->connected());
    }
    // Two take the workers and two wait in the queue, all idle; the other two are refused.
    int busy = 0;
    for (const auto& socket : sockets) {
        bool closed = false;
        const std::string said = socket->receiveUntilClosed(500ms, &closed);
        if (said.rfind("HTTP/1.1 503", 0) == 0) {
            ++busy;
            EXPECT_TRUE(closed);
            EXPECT_NE(said.find("ERR:busy"), std::string::npos);
        }
    }
    EXPECT_EQ(busy, 2);
    // Once the idle ones are closed, requests are served again.
    for (const auto& socket : sockets) {
        bool closed = false;
        socket->receiveUntilClosed(5s, &closed);
    }
    EXPECT_TRUE(accountAnswered(running));
}

TEST(WebServiceConnectionLimits, KeptAliveConnectionServesSeveralRequestsThenIsClosedWhenIdle)
{
    web::ConnectionLimits limits;
    limits.idleTimeout = 1000ms;
    RunningService running(limitedConfig(limits));
    ASSERT_TRUE(running.started());

    Socket socket(running.service().port());
    ASSERT_TRUE(socket.connected());
    const std::string body = "hid=46600-43981&login=&ver=3";
    const std::string request = "POST " + kAccountPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(socket.send(request));
        bool closed = false;
        const std::string answer = socket.receiveUntilClosed(300ms, &closed);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
        EXPECT_NE(answer.find("CS2:"), std::string::npos);
        EXPECT_FALSE(closed);
    }
    // Two requests sent at once: the second one's bytes, read with the first, are kept for it.
    ASSERT_TRUE(socket.send(request + request));
    bool closed = false;
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    std::string both;
    for (int i = 0; i < 20 && count(both, "CS2:") < 2 && !closed; ++i)
        both += socket.receiveUntilClosed(100ms, &closed);
    EXPECT_EQ(count(both, "HTTP/1.1 200"), 2u) << both;
    EXPECT_EQ(count(both, "CS2:"), 2u) << both;

    socket.receiveUntilClosed(5s, &closed);
    EXPECT_TRUE(closed);
}
