/*
 * Keeps a sliding window of account-creation times for each address, all under one mutex. Both
 * allows and record trim the address's window before using it, and about once a minute a sweep
 * drops whole addresses.
 */
#include "new_account_gate.h"

namespace datelark::web {

std::deque<ServiceSeconds>& NewAccountGate::recentLocked(const std::string& address, ServiceSeconds now)
{
    if (now - lastSweep_ >= kWindow)
        forgetStaleLocked(now);
    // operator[] adds an empty entry for an address not seen before, even when only allows asked.
    // The next sweep erases it.
    auto& times = recent_[address];
    // A stamp exactly kWindow old has already left the window. At now 100, a stamp at 40 is
    // dropped and one at 41 is kept.
    while (!times.empty() && times.front() <= now - kWindow)
        times.pop_front();
    return times;
}

bool NewAccountGate::allows(const std::string& address, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    return recentLocked(address, now).size() < perMinute_;
}

void NewAccountGate::record(const std::string& address, ServiceSeconds now)
{
    std::lock_guard lock(mutex_);
    recentLocked(address, now).push_back(now);
}

void NewAccountGate::forgetStaleLocked(ServiceSeconds now)
{
    lastSweep_ = now;
    for (auto it = recent_.begin(); it != recent_.end();) {
        if (it->second.empty() || it->second.back() <= now - kWindow)
            it = recent_.erase(it);
        else
            ++it;
    }
}

} // namespace datelark::web
