#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "web_service/web_service.h"

// httplib's server with limits that keep it answering while some clients are slow or idle. Out of
// the box httplib serves with eight threads, a read time-out that restarts with every byte and no
// deadline for a request: eight clients that drip their headers, or a few hundred idle
// connections, would stop it from answering anyone.
namespace datelark::web {

// Worker threads that grow with demand up to a maximum and end after a while without work. A
// connection that finds every worker busy waits in a bounded queue; beyond it the connection is
// refused at once with 503, on the accepting thread.
class GrowingTaskQueue final : public httplib::TaskQueue {
public:
    explicit GrowingTaskQueue(const ConnectionLimits& limits);
    ~GrowingTaskQueue() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

    // True on the thread that runs a connection only to refuse it.
    static bool refusing();

private:
    void work();

    static constexpr std::size_t kStandingWorkers = 8;

    std::size_t maxWorkers_;
    std::size_t minWorkers_;
    std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> queue_;
    std::size_t workers_ = 0;
    std::size_t idle_ = 0;
    std::size_t starting_ = 0;
    bool shuttingDown_ = false;
};

class GuardedServer final : public httplib::Server {
public:
    explicit GuardedServer(const ConnectionLimits& limits);

    // httplib listens with a backlog of 5: a burst of connections beyond it sees its handshakes
    // dropped and retried a second later. Call after binding.
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool waitForRequest(socket_t sock) const;

    ConnectionLimits limits_;
};

} // namespace datelark::web
