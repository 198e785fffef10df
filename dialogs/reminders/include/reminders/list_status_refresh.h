#pragma once

namespace datelark {

class PollTimer;
class StatusRefresh;

// The account and status refresh that every build of an actual-events list starts, and the poll of
// its outcome on the form's status timer.

// A new build: the confirmed phone is forgotten, the actual events are emptied for the list to
// fill, and a new refresh and its poll start (the outcome of an older one is dropped).
void restartListStatusRefresh(StatusRefresh& refresh, PollTimer& poll);

// One tick of the poll: true when the refresh has just finished with an answer and its account and
// statuses were applied to the account state and the actual events; the form then redraws its rows.
bool listStatusesArrived(StatusRefresh& refresh, PollTimer& poll);

}  // namespace datelark
