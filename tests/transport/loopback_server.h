#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace datelark::test {

// One HTTP request as it arrived on the socket.
struct RecordedRequest {
    QByteArray requestLine;  // "POST /path HTTP/1.0", or "POST http://host:port/path HTTP/1.0" at a proxy
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasHeader(const QByteArray& name) const;
    QByteArray header(const QByteArray& name) const;  // first one, name compared regardless of case
};

struct MultipartField {
    QByteArray name;
    QByteArray value;
};
// The form fields of a multipart/form-data body, in the order they were sent.
std::vector<MultipartField> multipartFields(const RecordedRequest& request);

// What the server does after reading a request.
struct Reply {
    enum class Kind { Respond, Silent, Close };
    Kind kind = Kind::Respond;
    QByteArray bytes;

    static Reply http(int status, const QByteArray& body);
    static Reply raw(const QByteArray& bytes);  // sent as they are, then the connection closes
    static Reply silent();                      // keeps the connection open and never answers
    static Reply close();                       // closes without a word
};

// A tiny HTTP server on 127.0.0.1 (a free port) for the transport tests: one thread per connection,
// every request recorded, the reply chosen by the handler. Also serves as a recording proxy, since
// a proxy receives an ordinary request with an absolute URL.
class LoopbackServer final {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;
    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    quint16 port() const { return port_; }
    QString url(const QString& path = QStringLiteral("/")) const;
    std::vector<RecordedRequest> requests() const;
    int connectionCount() const { return connections_.load(); }

private:
    void acceptLoop();
    void serve(int socket);
    bool waitReadable(int socket) const;

    Handler handler_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    quint16 port_ = 0;
    std::atomic<int> connections_ = 0;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// The answer of a service that takes its time: a handler's wait() holds it back until release()
// (or, so that a test never hangs, a deadline of 15 s), then answers `body`.
class HeldAnswer final {
public:
    explicit HeldAnswer(QByteArray body) : body_(std::move(body)) {}
    Reply wait();
    void release() { released_ = true; }
    // Whether the answer has gone out.
    bool answered() const { return answered_; }

private:
    QByteArray body_;
    std::atomic<bool> released_ = false;
    std::atomic<bool> answered_ = false;
};

// A port on 127.0.0.1 where nothing listens (bound and closed again).
quint16 unusedLoopbackPort();

}  // namespace datelark::test
