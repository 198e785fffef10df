#pragma once

#include "service/account_state.h"
#include "service/service_request.h"

#include <optional>

namespace datelark {

// What an account answer gives: the completion code and the account values to store, in the
// order the handling reads them (a handling that fails half-way keeps what it read before).
struct AccountAnswer {
    int code = 0;  // 1 done; -1 no answer; -2 unreadable; -3 wrong tag
    std::optional<QString> confirmedPhone;
    std::optional<QString> confirmationCode;
    std::optional<qint64> balance;
    std::optional<double> price;
    std::optional<QString> email;
    bool queryStatuses = false;  // the reminder programs' refresh goes on with the statuses
};

// The Control Center reads the whole account; the reminder window, tray notifier and gadget only
// the confirmed phone and the balance, as the first step of their status refresh.
enum class AccountHandling { ControlCenter, StatusRefresh };

ServiceRequest queryAccountRequest(const QString& hid, const QString& version);
ServiceRequest queryAccountCs1Request(const QString& hid, const QString& version);

AccountAnswer parseAccountAnswer(const QString& answer, AccountHandling handling);
AccountAnswer parseAccountCs1Answer(const QString& answer);

// User-interface thread: stores the values the answer carries.
void applyAccountAnswer(const AccountAnswer& answer, AccountState& state);

}  // namespace datelark

// Blocking: send and parse. Run them on a worker (background_request.h).
datelark::AccountAnswer QueryAccount(const QString& version, datelark::AccountHandling handling);
datelark::AccountAnswer QueryAccountCs1(const QString& version);
