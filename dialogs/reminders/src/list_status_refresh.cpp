/*
 * Restarts the refresh of list statuses and its poll, and reports when fresh statuses have arrived
 * and been applied to the account state and ActualEvents.
 */
#include "reminders/list_status_refresh.h"

#include "model/events.h"
#include "service/account_state.h"
#include "service/poll_timer.h"
#include "service/status_refresh.h"

namespace datelark {

void restartListStatusRefresh(StatusRefresh& refresh, PollTimer& poll)
{
    accountState().confirmedPhone.clear();
    ActualEvents.Init();
    refresh.start();
    poll.start();
}

bool listStatusesArrived(StatusRefresh& refresh, PollTimer& poll)
{
    const int code = refresh.code();
    // The && chain short-circuits, so apply() runs only after the poll has finished with code 1.
    return poll.tick(code) == PollTimer::Tick::Finished && code == 1 && refresh.apply(accountState(), ActualEvents);
}

}  // namespace datelark
