#pragma once

#include "service/account_state.h"
#include "service/service_request.h"

#include <optional>

namespace datelark {

struct VersionAnswer {
    // 1 for any answer; 0 (still in flight) when none came, so the poll runs out of ticks.
    int code = 0;
    std::optional<QString> latestVersion;
};

ServiceRequest lastVersionRequest(const QString& version, const QString& confirmedPhone);
VersionAnswer parseLastVersionAnswer(const QString& answer);
void applyLastVersionAnswer(const VersionAnswer& answer, AccountState& state);

// "0" means no newer version exists.
bool isUpdateAvailable(const QString& latestVersion);

}  // namespace datelark

datelark::VersionAnswer QueryLastVersion(const QString& version, const QString& confirmedPhone);
