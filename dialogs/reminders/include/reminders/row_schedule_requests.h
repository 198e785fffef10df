#pragma once

#include "model/events.h"
#include "reminders/row_actions.h"
#include "service/schedule_request.h"

#include <functional>
#include <list>
#include <memory>

class QObject;
class QTimer;

namespace datelark {

class EventRow;
class EventRowList;

// The single-event SMS requests of a list's status pictures (reminder window, tray notifier,
// gadget), each sent on a worker. While one is under way its event's row shows the status
// picture busy and a second click on it is ignored; the list may be rebuilt meanwhile, so the
// answer is applied to the event found again by its identity, and the row that shows it then
// redraws the new status.
class RowScheduleRequests final {
public:
    // After an answer was applied: the event and its row now (nullptr when it is not built).
    using Answered = std::function<void(TReminderEvent& event, EventRow* row)>;

    // The poll timer ("SmsRequestPoll") is a child of `owner`.
    RowScheduleRequests(const EventRowList* rows, QObject* owner, Answered answered = {});
    ~RowScheduleRequests();
    Q_DISABLE_COPY_MOVE(RowScheduleRequests)

    // Sends the event's request to the confirmed phone and shows its row busy. False, and nothing
    // is sent, while a request for the same event is under way.
    bool start(ScheduleMode mode, const TReminderEventPtr& event, const QString& confirmedPhone);
    bool busy(const TReminderEventPtr& event) const;
    int pendingCount() const { return int(m_pending.size()); }
    QTimer* timer() const { return m_timer; }

    // A row built or redrawn while its event's request is under way shows it busy again.
    void showBusyIfPending(EventRow* row) const;
    // One look for answers (the timer's tick).
    void poll();

private:
    struct Pending {
        ActualEventIdentity identity;
        std::unique_ptr<ScheduleRequest> request;
    };

    const EventRowList* m_rows;
    QTimer* m_timer;
    Answered m_answered;
    std::list<Pending> m_pending;
};

}  // namespace datelark
