#include "loopback_server.h"

#include <QDeadlineTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace datelark::test {
namespace {

sockaddr_in loopbackAddress(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Reads back the port that bind chose. If getsockname fails, the zero-initialised address yields
// 0.
quint16 boundPort(int socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Loops because send may write only part of the buffer. It stops quietly on an error or a zero
// return, so a reply to a client that has gone is left partly sent. MSG_NOSIGNAL keeps a closed
// peer from raising SIGPIPE in the test process.
void sendAll(int socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

// Gives the reason phrase for the status line. Any code outside the five listed gets the generic
// word "Status".
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

// Scans the headers linearly in arrival order and compares names without regard to case.
bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Returns an empty array both when the header is missing and when it is present but empty; only
// hasHeader tells these apart.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Walks the body from one "--boundary" delimiter to the next. After each delimiter, a following
// "--" marks the closing one; otherwise the part runs up to the next CRLF plus delimiter. Its name
// comes from name="..." in the part headers, and its value is everything after the first blank
// line. Example: with boundary X and body "--X\r\nContent-Disposition: form-data;
// name=\"hid\"\r\n\r\n1\r\n--X--", the result is the single field hid = 1.
std::vector<MultipartField> multipartFields(const RecordedRequest& request)
{
    std::vector<MultipartField> fields;
    const QByteArray contentType = request.header("Content-Type");
    const qsizetype at = contentType.indexOf("boundary=");
    // A type that is not multipart, or one with no boundary parameter, gives no fields.
    if (!contentType.startsWith("multipart/form-data") || at < 0)
        return fields;
    // 9 is the length of "boundary=", so the rest of the header value becomes the boundary.
    QByteArray boundary = contentType.mid(at + 9);
    // A quoted boundary loses its quotes.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;

    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by "--" is the closing delimiter, so no part follows it.
        if (request.body.mid(pos, 2) == "--")
            break;
        pos += 2;  // CR LF after the delimiter
        // The CRLF before the next delimiter belongs to that delimiter, so the value ends just
        // before it.
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            break;
        const QByteArray part = request.body.mid(pos, next - pos);
        const qsizetype headerEnd = part.indexOf("\r\n\r\n");
        const QByteArray partHeaders = part.left(headerEnd);
        const qsizetype nameAt = partHeaders.indexOf("name=\"");
        // 6 is the length of name=", so the name runs from there to the next quote.
        const qsizetype nameEnd = partHeaders.indexOf('"', nameAt + 6);
        fields.push_back({partHeaders.mid(nameAt + 6, nameEnd - nameAt - 6), part.mid(headerEnd + 4)});
        // Moves pos onto the next delimiter itself, past its leading CRLF, so the loop's pos +=
        // delimiter.size() lands right after it.
        pos = next + 2;
    }
    return fields;
}

// Polls the flag every 5 ms, so release() may be called from any thread at any time. Whether
// released or timed out after 15 s, it sets answered_ and returns a 200 with the held body.
// answered_ is set before serve sends that reply.
Reply HeldAnswer::wait()
{
    QDeadlineTimer deadline(15000);
    while (!released_ && !deadline.hasExpired())
        QThread::msleep(5);
    answered_ = true;
    return Reply::http(200, body_);
}

Reply Reply::http(int status, const QByteArray& body)
{
    Reply reply;
    reply.bytes = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n"
        + "Content-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
    return reply;
}

// Kind stays Respond, so serve sends these bytes unchanged whether or not they form valid HTTP.
Reply Reply::raw(const QByteArray& bytes)
{
    Reply reply;
    reply.bytes = bytes;
    return reply;
}

Reply Reply::silent()
{
    Reply reply;
    reply.kind = Kind::Silent;
    return reply;
}

Reply Reply::close()
{
    Reply reply;
    reply.kind = Kind::Close;
    return reply;
}

// Order matters here. The stop pipe exists before the acceptor thread polls it, and the port is
// read before that thread starts, so port() and url() work as soon as the constructor returns. A
// failing pipe, bind or listen throws.
LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler))
{
    if (::pipe(stopPipe_) != 0)
        throw std::runtime_error("pipe");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const sockaddr_in address = loopbackAddress(0);
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, 64) != 0)
        throw std::runtime_error("listen");
    port_ = boundPort(listener_);
    acceptor_ = std::thread(&LoopbackServer::acceptLoop, this);
}

// The one byte written to the stop pipe is never read, so the read end stays readable and every
// current and later poll on it returns. That ends the accept loop, and it ends workers that are
// still waiting for a request or holding a Silent connection. A worker still inside the handler,
// for example in HeldAnswer::wait, is joined only once the handler returns.
LoopbackServer::~LoopbackServer()
{
    const char stop = 's';
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
    acceptor_.join();
    for (std::thread& worker : workers_)
        worker.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

// The path is appended as given, so it needs a leading slash.
QString LoopbackServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

// Returns a copy taken under the mutex, so a test can read it while workers are still adding
// requests.
std::vector<RecordedRequest> LoopbackServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

// Blocks with no timeout until the socket or the stop pipe is readable. The stop pipe is checked
// first, so shutdown wins even when data is pending. A poll error also returns false, and callers
// treat it like shutdown. Any revents on the socket, including a hangup or an error, returns true,
// and the following recv reports it.
bool LoopbackServer::waitReadable(int socket) const
{
    pollfd fds[2] = {{socket, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    while (true) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0)
            return false;
        if (fds[1].revents)
            return false;
        if (fds[0].revents)
            return true;
    }
}

void LoopbackServer::acceptLoop()
{
    while (waitReadable(listener_)) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is skipped and the loop goes on waiting.
        if (socket < 0)
            continue;
        // Counts accepted connections before any byte is read, so connectionCount counts
        // connections, not requests.
        ++connections_;
        // workers_ is appended to only on this accept thread, and the destructor joins this thread
        // before it walks the list.
        workers_.emplace_back(&LoopbackServer::serve, this, socket);
    }
}

void LoopbackServer::serve(int socket)
{
    QByteArray received;
    qsizetype headerEnd = -1;
    qsizetype contentLength = 0;
    char buffer[65536];
    while (true) {
        // The request is complete once the headers, the 4-byte blank line and Content-Length body
        // bytes have all arrived. For example, headers ending at offset 100 with Content-Length 20
        // need 124 bytes. A request without Content-Length has no body.
        if (headerEnd >= 0 && received.size() >= headerEnd + 4 + contentLength)
            break;
        // If the server shuts down or the peer leaves before a full request, nothing is recorded
        // and the handler is not called.
        if (!waitReadable(socket)) {
            ::close(socket);
            return;
        }
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(socket);
            return;
        }
        received.append(buffer, n);
        // The headers are searched only once. 15 is the length of "content-length:", and the name
        // is matched in lower case.
        if (headerEnd < 0 && (headerEnd = received.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray& line : received.left(headerEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    contentLength = line.mid(15).trimmed().toLongLong();
            }
        }
    }

    RecordedRequest request;
    // Splitting on LF and trimming each line removes the CR of each CRLF line end.
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    request.requestLine = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are dropped. Repeated headers are all kept,
        // in order.
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // Bytes past Content-Length are not part of the body.
    request.body = received.mid(headerEnd + 4, contentLength);
    {
        // The request is recorded before the handler runs, so a test sees it even while the
        // handler is still holding its reply.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }

    // The handler runs on this worker thread, so it may run for several connections at once.
    const Reply reply = handler_(request);
    switch (reply.kind) {
    case Reply::Kind::Respond:
        sendAll(socket, reply.bytes);
        break;
    case Reply::Kind::Silent:
        // Reads and discards until the client closes or the server stops, so the client sees an
        // open connection that never answers.
        while (waitReadable(socket)) {
            if (::recv(socket, buffer, sizeof buffer, 0) <= 0)
                break;
        }
        break;
    case Reply::Kind::Close:
        // Nothing is sent; the socket is closed below.
        break;
    }
    ::close(socket);
}

// Lets the kernel pick a free port and then releases it. Nothing listens there afterwards, though
// another socket could take the port later.
quint16 unusedLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(0);
    ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const quint16 port = boundPort(socket);
    ::close(socket);
    return port;
}

}  // namespace datelark::test
