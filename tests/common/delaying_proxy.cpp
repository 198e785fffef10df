/*
 * A loopback HTTP proxy that forwards each request to the service on upstreamPort, reads its whole
 * answer and can hold that answer back from the client until release(). start() binds a port
 * chosen by the system and runs acceptLoop on its own thread; each accepted client gets a thread
 * running serve(). mutex_ guards holding_ and held_, and serve counts itself in held_ while it
 * waits on released_, so a test can see that an answer is waiting. stop() sets stopping_, releases
 * and joins every thread; answers still held at that point are dropped instead of sent.
 */
#include "delaying_proxy.h"

#include "service/service_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace datelark::test {

namespace {

// send may write only part of the data, so the loop goes on from the last byte sent; MSG_NOSIGNAL
// turns a closed peer into a failed send instead of SIGPIPE.
bool sendAll(int socket, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

// Reads one request: its head, then as many body bytes as Content-Length names.
std::string readRequest(int socket)
{
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::string head = data.substr(0, headEnd);
                for (char& c : head)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                // The head is lowercased so the header matches in any case; 17 is the length of
                // "\r\ncontent-length:", and stoul skips the blank after it.
                const std::size_t length = head.find("\r\ncontent-length:");
                const std::size_t size = length == std::string::npos ? 0 : std::stoul(head.substr(length + 17));
                // Head, four separator bytes, then the body: a head ending at 100 with
                // Content-Length 20 needs 124 bytes; with no header the body counts as 0.
                wanted = headEnd + 4 + size;
            }
        }
        if (headEnd != std::string::npos && data.size() >= wanted)
            return data;
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        // A closed connection or the receive timeout before the request is complete gives an empty
        // string, which serve treats as no request.
        if (n <= 0)
            return {};
        data.append(buffer, std::size_t(n));
    }
}

// The request with "Connection: close", so that the service's answer ends where its connection does.
std::string closingRequest(const std::string& request)
{
    const std::size_t headEnd = request.find("\r\n\r\n");
    std::string head = request.substr(0, headEnd);
    std::string out;
    std::size_t start = 0;
    // Running while start equals the size also takes the last line, which has no CRLF of its own.
    while (start <= head.size()) {
        std::size_t end = head.find("\r\n", start);
        if (end == std::string::npos)
            end = head.size();
        const std::string line = head.substr(start, end - start);
        std::string lower = line;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // Existing Connection and Keep-Alive lines are dropped so that the one close header added
        // below is the only one; the body follows unchanged.
        if (lower.rfind("connection:", 0) != 0 && lower.rfind("keep-alive:", 0) != 0)
            out += line + "\r\n";
        start = end + 2;
    }
    out += "Connection: close\r\n\r\n";
    return out + request.substr(headEnd + 4);
}

}  // namespace

DelayingProxy::DelayingProxy(int upstreamPort) : upstreamPort_(upstreamPort) {}

DelayingProxy::~DelayingProxy()
{
    stop();
}

bool DelayingProxy::start()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        // Resetting to -1 makes a later stop() return at once.
        listener_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
    return true;
}

void DelayingProxy::stop()
{
    if (listener_ < 0)
        return;
    stopping_ = true;
    // Wakes every serve thread waiting on a held answer, so that the joins below can finish.
    release();
    acceptor_.join();
    // connections_ is only appended to by the acceptor thread, which has already been joined here.
    for (std::thread& connection : connections_)
        connection.join();
    connections_.clear();
    ::close(listener_);
    listener_ = -1;
}

QString DelayingProxy::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port_);
}

void DelayingProxy::useForRequests()
{
    setServiceUrlOverride(baseUrl());
}

void DelayingProxy::holdAnswers()
{
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void DelayingProxy::release()
{
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    released_.notify_all();
}

void DelayingProxy::acceptLoop()
{
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 50 ms timeout makes the loop check stopping_ at least that often, even with no
        // client.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        connections_.emplace_back([this, client] { serve(client); });
    }
}

void DelayingProxy::serve(int client)
{
    // A client that connects and then says nothing must not keep stop() waiting for ever.
    timeval patience{10, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const std::string request = readRequest(client);
    if (request.empty()) {
        ::close(client);
        return;
    }
    // Counted only once a complete request has been read.
    ++requests_;
    std::string answer;
    const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(upstreamPort_));
    // If the service cannot be reached, answer stays empty and the client gets only a closed
    // connection.
    if (upstream >= 0 && ::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && sendAll(upstream, closingRequest(request))) {
        char buffer[4096];
        ssize_t n = 0;
        // Reads until the service closes, which the Connection: close header makes happen at the
        // end of its answer.
        while ((n = ::recv(upstream, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, std::size_t(n));
    }
    if (upstream >= 0)
        ::close(upstream);
    {
        std::unique_lock lock(mutex_);
        ++held_;
        // Waits for as long as holding_ is set; stopping_ also ends the wait.
        released_.wait(lock, [this] { return !holding_ || stopping_; });
        --held_;
    }
    // During stop() a held answer is not sent.
    if (!stopping_)
        sendAll(client, answer);
    ::close(client);
}

}  // namespace datelark::test
