#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "web_service/service_database.h"
#include "web_service/service_time.h"

// The reference web service: the nine scripts the suite calls and the payment page, served over
// HTTP from one SQLite file, with a sender loop that sends scheduled reminders when they fall due.
namespace datelark::web {

// What one client may hold of the server. A request's headers and body must arrive within the
// deadline however slowly they trickle in; a connection idle longer than the idle time-out (before
// its first request or between two) is closed; workers grow up to the maximum, further connections
// wait in a bounded queue, and beyond it are refused with 503 at once.
struct ConnectionLimits {
    std::chrono::milliseconds requestDeadline{10000};
    std::chrono::milliseconds idleTimeout{5000};
    std::size_t maxWorkers = 512;
    std::size_t maxQueued = 512;
};

struct WebServiceConfig {
    std::string databasePath;
    std::string host = "127.0.0.1";
    std::string latestVersion = "0";
    AccountDefaults accountDefaults;
    AccountLimits accountLimits;
    std::int64_t clockOffsetSeconds = 0;
    std::chrono::milliseconds senderInterval{1000};
    ConnectionLimits limits;
};

enum class StartError { None, Database, Port };

struct StartResult {
    StartError error = StartError::None;
    std::string message;
    int port = 0; // the bound port on success
};

// A multipart body may hold up to this; httplib reads URL-encoded bodies only up to its own
// smaller limit (CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH, 8 KB).
inline constexpr std::size_t kMaxRequestBodyBytes = 1024 * 1024;

class WebService final {
public:
    explicit WebService(WebServiceConfig config);
    ~WebService(); // stops when still running
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Opens the database, binds host:port (0 picks a free port) and starts serving in the
    // background. Call once.
    StartResult start(int port);

    // Stops serving and the sender loop; waits for both. Safe to call more than once.
    void stop();

    int port() const;
    ServiceClock& clock();
    ServiceDatabase& database();

    // One pass of the sender loop, now; returns the reminders sent or -1.
    int sendDueReminders();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace datelark::web
