#include "guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace datelark::web {
namespace {

using Clock = std::chrono::steady_clock;

thread_local bool t_refusing = false;

// How often a wait looks whether the server is stopping.
constexpr auto kStopCheck = std::chrono::milliseconds(100);
// A worker without work for this long ends, unless it is one of the standing ones; the next burst
// starts new ones.
constexpr auto kWorkerLinger = std::chrono::seconds(10);

int millisecondsUntil(Clock::time_point deadline, std::chrono::milliseconds cap)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::clamp(left, std::chrono::milliseconds(0), cap).count());
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// A connection's socket stream whose reads share one deadline per request: the headers and the
// body of a request must arrive within it, however slowly the bytes trickle in. Writes have a
// time-out of their own. The read buffer lives as long as the connection, so bytes of a pipelined
// next request are kept for it.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, std::chrono::milliseconds writeTimeout) : sock_(sock), writeTimeout_(writeTimeout) {}

    void startRequest(Clock::time_point readDeadline) { readDeadline_ = readDeadline; }
    bool hasBufferedBytes() const { return begin_ < end_; }

    bool is_readable() const override { return begin_ < end_ || waitFor(POLLIN, readDeadline_); }
    bool is_writable() const override { return waitFor(POLLOUT, Clock::now() + writeTimeout_); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (begin_ == end_) {
            if (!waitFor(POLLIN, readDeadline_))
                return -1;
            const ssize_t got = recvSome(buffer_, sizeof buffer_);
            if (got <= 0)
                return got;
            begin_ = 0;
            end_ = std::size_t(got);
        }
        const std::size_t n = std::min(size, end_ - begin_);
        std::copy_n(buffer_ + begin_, n, ptr);
        begin_ += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t sent;
        do {
            sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    socket_t socket() const override { return sock_; }

private:
    bool waitFor(short events, Clock::time_point deadline) const
    {
        for (;;) {
            pollfd fd{sock_, events, 0};
            const int ready = ::poll(&fd, 1, millisecondsUntil(deadline, std::chrono::hours(1)));
            if (ready > 0)
                return true;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    ssize_t recvSome(char* into, std::size_t size)
    {
        ssize_t got;
        do {
            got = ::recv(sock_, into, size, 0);
        } while (got < 0 && errno == EINTR);
        return got;
    }

    socket_t sock_;
    Clock::time_point readDeadline_{};
    std::chrono::milliseconds writeTimeout_;
    char buffer_[4096];
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

constexpr char kBusyAnswer[] = "HTTP/1.1 503 Service Unavailable\r\n"
                               "Content-Type: text/plain; charset=windows-1251\r\n"
                               "Content-Length: 8\r\n"
                               "Retry-After: 1\r\n"
                               "Connection: close\r\n\r\n"
                               "ERR:busy";

} // namespace

GrowingTaskQueue::GrowingTaskQueue(const ConnectionLimits& limits)
    : maxWorkers_(std::max<std::size_t>(1, limits.maxWorkers))
    , minWorkers_(std::min(kStandingWorkers, maxWorkers_))
    , maxQueued_(limits.maxQueued)
{
    // A few workers stand ready for good: a client that reconnects right after its connection
    // closed finds one idle instead of making the server start a thread.
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < minWorkers_; ++i) {
        ++workers_;
        ++starting_;
        std::thread([this] { work(); }).detach();
    }
}

GrowingTaskQueue::~GrowingTaskQueue() { shutdown(); }

bool GrowingTaskQueue::refusing() { return t_refusing; }

void GrowingTaskQueue::enqueue(std::function<void()> fn)
{
    {
        std::unique_lock lock(mutex_);
        // Workers that are idle or just starting take the first connections of the queue at once;
        // only the connections beyond them wait.
        const std::size_t ready = idle_ + starting_;
        if (!shuttingDown_) {
            if (queue_.size() < ready) {
                queue_.push_back(std::move(fn));
                wake_.notify_one();
                return;
            }
            if (workers_ < maxWorkers_) {
                queue_.push_back(std::move(fn));
                ++workers_;
                ++starting_;
                std::thread([this] { work(); }).detach();
                return;
            }
            if (queue_.size() - ready < maxQueued_) {
                queue_.push_back(std::move(fn));
                return;
            }
        }
    }
    // Every worker busy and the queue full: the connection is answered 503 and closed here.
    t_refusing = true;
    fn();
    t_refusing = false;
}

void GrowingTaskQueue::work()
{
    std::unique_lock lock(mutex_);
    --starting_;
    for (;;) {
        ++idle_;
        const bool woken = wake_.wait_for(lock, kWorkerLinger, [this] { return shuttingDown_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty() && (shuttingDown_ || (!woken && workers_ > minWorkers_)))
            break;
        if (queue_.empty())
            continue;
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
    --workers_;
    ended_.notify_all();
}

void GrowingTaskQueue::shutdown()
{
    std::unique_lock lock(mutex_);
    shuttingDown_ = true;
    wake_.notify_all();
    // Connections still queued are served first: each ends at its deadline at the latest.
    ended_.wait(lock, [this] { return workers_ == 0; });
}

GuardedServer::GuardedServer(const ConnectionLimits& limits) : limits_(limits)
{
    new_task_queue = [limits] { return new GrowingTaskQueue(limits); };
}

void GuardedServer::widenBacklog()
{
    // listen() on a listening socket changes its backlog; the kernel caps it at somaxconn.
    ::listen(svr_sock_, SOMAXCONN);
}

bool GuardedServer::waitForRequest(socket_t sock) const
{
    const auto deadline = Clock::now() + limits_.idleTimeout;
    for (;;) {
        if (svr_sock_ == INVALID_SOCKET)
            return false;
        pollfd fd{sock, POLLIN, 0};
        const int ready = ::poll(&fd, 1, millisecondsUntil(deadline, kStopCheck));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && Clock::now() >= deadline)
            return false;
    }
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    bool ok = false;
    if (GrowingTaskQueue::refusing()) {
        ::send(sock, kBusyAnswer, sizeof kBusyAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    } else {
        // Keep-alive: each request of the connection has its own deadline; a connection that
        // stays idle longer than the idle time-out, before its first request or between two, is
        // closed.
        // Answers are written in pieces; without this each waits out the peer's delayed ACK.
        int yes = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        DeadlineStream stream(sock, limits_.requestDeadline);
        std::size_t left = keep_alive_max_count_;
        while (left > 0 && (stream.hasBufferedBytes() || waitForRequest(sock))) {
            stream.startRequest(Clock::now() + limits_.requestDeadline);
            bool closed = false;
            ok = process_request(stream, left == 1, closed, nullptr);
            if (!ok || closed)
                break;
            --left;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace datelark::web
