#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "web_service/service_time.h"

namespace datelark::web {

// Accounts are made on first contact, so without a bound one client could fill the database with
// them. Each client address may make a number of accounts in any minute; the times of its recent
// ones are kept, and addresses whose last account is older than a minute are forgotten.
class NewAccountGate final {
public:
    explicit NewAccountGate(std::size_t perMinute) : perMinute_(perMinute) {}
    NewAccountGate(const NewAccountGate&) = delete;
    NewAccountGate& operator=(const NewAccountGate&) = delete;

    // Whether address may make one more account at now. Only accounts actually made count
    // (record), not requests that were refused before they made one.
    bool allows(const std::string& address, ServiceSeconds now);
    void record(const std::string& address, ServiceSeconds now);

private:
    static constexpr ServiceSeconds kWindow = 60;

    std::deque<ServiceSeconds>& recentLocked(const std::string& address, ServiceSeconds now);
    void forgetStaleLocked(ServiceSeconds now);

    std::size_t perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<ServiceSeconds>> recent_;
    ServiceSeconds lastSweep_ = 0;
};

} // namespace datelark::web
