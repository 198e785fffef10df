/*
 * Refreshes the account answer and, when that answer asks for it, the message statuses.
 * runStatusRefresh does the querying on a worker without touching shared state; applyStatusRefresh
 * then writes the results into the account state and the covered events on the caller's thread.
 * StatusRefresh ties the two together: start launches the work, and apply applies a finished
 * result.
 */
#include "service/status_refresh.h"

#include "model/events.h"

namespace datelark {

Outcome<RefreshResult> runStatusRefresh(const QString& clientVersion)
{
    Outcome<RefreshResult> outcome;
    outcome.result.account = QueryAccount(clientVersion, AccountHandling::StatusRefresh);
    outcome.code = outcome.result.account.code;
    // The statuses are fetched only after a successful account answer that asks for them.
    if (outcome.code != 1 || !outcome.result.account.queryStatuses)
        return outcome;
    outcome.result.statuses = QueryMessageStatuses();
    if (outcome.result.statuses->code != 1) {
        // An unreadable status answer ends the refresh with nothing changed.
        outcome.code = -2;
        outcome.result = RefreshResult{};
    }
    return outcome;
}

void applyStatusRefresh(const RefreshResult& result, AccountState& state, TEvents& covered)
{
    if (result.account.code != 1)
        return;
    applyAccountAnswer(result.account, state);
    if (result.statuses)
        applyMessageStatuses(result.statuses->records, covered);
}

void StatusRefresh::start()
{
    // The version is captured by value, so the worker does not read the member.
    request_.start([version = version_] { return runStatusRefresh(version); });
}

bool StatusRefresh::apply(AccountState& state, TEvents& covered)
{
    std::optional<RefreshResult> result = request_.takeResult();
    // Returns false while the refresh is still running or when no result is waiting.
    if (!result)
        return false;
    applyStatusRefresh(*result, state, covered);
    return true;
}

}  // namespace datelark
