#pragma once

#include "service/account_query.h"
#include "service/background_request.h"
#include "service/message_statuses.h"

#include <optional>

class TEvents;

namespace datelark {

// The account and status refresh of the reminder window, the tray notifier and the gadget.
struct RefreshResult {
    AccountAnswer account;
    std::optional<StatusAnswer> statuses;  // present when the status query ran
};

// Blocking: the account query, then, when its answer calls for it, the status query. Code 1
// done; -1 no answer to the account query; -2 an answer that could not be read (nothing of it
// is applied then).
Outcome<RefreshResult> runStatusRefresh(const QString& clientVersion);

// User-interface thread: confirmed phone and balance into the account state; when the statuses
// were asked for, Status and StatusDate of every covered event cleared and the records applied.
void applyStatusRefresh(const RefreshResult& result, AccountState& state, TEvents& covered);

// One program's refresh, started with every build of its list of actual events. Its form polls
// code() with its 1000 ms timer and, at the final code 1, calls apply():
//
//     refresh.start();  poll.start();           // poll = PollTimer(Timer3, 1000, 60)
//     void Timer3Timer() {
//         if (poll.tick(refresh.code()) == PollTimer::Tick::Finished && refresh.code() == 1) {
//             refresh.apply(accountState(), ActualEvents);
//             UpdateStatusesInWindow(ScrollBox1);
//         }
//     }
class StatusRefresh final {
public:
    explicit StatusRefresh(QString clientVersion) : version_(std::move(clientVersion)) {}
    Q_DISABLE_COPY_MOVE(StatusRefresh)

    // A new generation: code 0 and a worker; the result of an older one is dropped.
    void start();
    int code() const { return request_.code(); }
    int runningWorkers() const { return request_.runningWorkers(); }

    // Applies the newest result; false when there was none to apply.
    bool apply(AccountState& state, TEvents& covered);

private:
    QString version_;
    BackgroundRequest<RefreshResult> request_{0, -2};
};

}  // namespace datelark
