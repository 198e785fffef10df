#include "web_service/web_service.h"

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "form_request.h"
#include "guarded_server.h"
#include "service_scripts.h"

namespace datelark::web {
namespace {

// "1 MB", "8 KB": the limit a refused body ran into, as people read it.
std::string sizeText(std::size_t bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

// httplib holds URL-encoded bodies to a smaller limit of its own than the one set for the rest.
std::string bodyLimitText(const httplib::Request& request)
{
    const bool urlEncoded =
        request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
    return sizeText(urlEncoded ? std::size_t(CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH) : kMaxRequestBodyBytes);
}

} // namespace

struct WebService::Impl {
    explicit Impl(WebServiceConfig c)
        : config(std::move(c))
        , database(config.accountDefaults, config.accountLimits)
        , clock(config.clockOffsetSeconds)
        , scripts(database, clock, config.latestVersion, config.accountLimits)
        , server(config.limits)
    {
    }

    void senderLoop()
    {
        std::unique_lock lock(senderMutex);
        while (!stopping) {
            lock.unlock();
            database.sendDueReminders(clock.now());
            lock.lock();
            senderWake.wait_for(lock, config.senderInterval, [this] { return stopping; });
        }
    }

    WebServiceConfig config;
    ServiceDatabase database;
    ServiceClock clock;
    ServiceScripts scripts;
    GuardedServer server;
    int port = 0;
    std::thread listener;
    std::atomic<bool> listenerEnded{false};
    std::thread sender;
    std::mutex senderMutex;
    std::condition_variable senderWake;
    bool stopping = false;
};

WebService::WebService(WebServiceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

WebService::~WebService() { stop(); }

StartResult WebService::start(int port)
{
    Impl& d = *impl_;
    StartResult result;
    std::string error;
    if (!d.database.open(d.config.databasePath, &error)) {
        result.error = StartError::Database;
        result.message = "cannot open database " + d.config.databasePath + ": " + error;
        return result;
    }

    d.server.set_payload_max_length(kMaxRequestBodyBytes);
    // Answers are tiny and written in pieces; without this a kept-alive connection waits out the
    // peer's delayed acknowledgement on every request.
    d.server.set_tcp_nodelay(true);
    // httplib's default also sets SO_REUSEPORT, which lets a second service bind the same port and
    // take half of the connections; a busy port must be an error. SO_REUSEADDR alone still allows a
    // restart while old connections linger in TIME_WAIT.
    d.server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    d.server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        // Pages and refusals made by the scripts keep their own bodies.
        if (!response.body.empty())
            return;
        switch (response.status) {
        case 404: answerError(response, 404, "not found"); break;
        case 413: answerError(response, 413, "request body over " + bodyLimitText(request)); break;
        default: answerError(response, response.status, "bad request"); break;
        }
    });
    d.server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        answerError(response, 500, "internal error");
    });
    d.scripts.registerOn(d.server);

    if (port == 0) {
        d.port = d.server.bind_to_any_port(d.config.host);
    } else {
        d.port = d.server.bind_to_port(d.config.host, port) ? port : -1;
    }
    if (d.port <= 0) {
        result.error = StartError::Port;
        result.message = "cannot listen on " + d.config.host + ":" + std::to_string(port)
            + " (port busy or not allowed)";
        return result;
    }

    d.server.widenBacklog();
    d.listener = std::thread([&d] {
        d.server.listen_after_bind();
        d.listenerEnded = true;
    });
    d.sender = std::thread([&d] { d.senderLoop(); });
    result.port = d.port;
    return result;
}

void WebService::stop()
{
    Impl& d = *impl_;
    if (d.listener.joinable()) {
        // listen_after_bind marks the server running only once it gets going; a stop before that
        // would be lost and the listener would serve on.
        while (!d.server.is_running() && !d.listenerEnded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        d.server.stop();
        d.listener.join();
    }
    if (d.sender.joinable()) {
        {
            std::lock_guard lock(d.senderMutex);
            d.stopping = true;
        }
        d.senderWake.notify_all();
        d.sender.join();
    }
}

int WebService::port() const { return impl_->port; }

ServiceClock& WebService::clock() { return impl_->clock; }

ServiceDatabase& WebService::database() { return impl_->database; }

int WebService::sendDueReminders() { return impl_->database.sendDueReminders(impl_->clock.now()); }

} // namespace datelark::web
