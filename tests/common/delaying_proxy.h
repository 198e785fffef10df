#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace datelark::test {

// A loopback HTTP proxy in front of the reference service that can hold the service's answers
// back: each request goes to the service at once (so the service books what it books) and its
// answer reaches the program only when the test releases it, as a slow service or a slow line
// would deliver it. Threads of its own, so it works whatever the test's event loop does.
class DelayingProxy final {
public:
    explicit DelayingProxy(int upstreamPort);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    // Listens on a free loopback port.
    bool start();
    void stop();
    int port() const { return port_; }
    QString baseUrl() const;
    // Points the programs' requests at the proxy (until the service's own stop() resets it).
    void useForRequests();

    // From now on answers wait until release(); release() lets every waiting and later one go.
    void holdAnswers();
    void release();

    // Requests that reached the proxy, and answers the service gave that are being held.
    int requestsSeen() const { return requests_.load(); }
    int answersHeld() const { return held_.load(); }

private:
    void acceptLoop();
    void serve(int client);

    int upstreamPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> held_{0};
    std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

}  // namespace datelark::test
