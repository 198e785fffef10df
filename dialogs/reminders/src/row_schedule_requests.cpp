/*
 * Tracks SMS schedule requests started from event rows, at most one per event, and polls them on a
 * timer until they answer. start() queues a request with the event's identity, marks its row busy
 * and runs the timer. poll() takes each answer and applies it to the event. It then clears busy,
 * redraws the status and calls the answered callback. Rows are found by the event's current index,
 * so an answer still reaches its row after the list is reloaded.
 */
#include "reminders/row_schedule_requests.h"

#include "reminders/event_row.h"
#include "reminders/event_row_list.h"

#include <QTimer>

namespace datelark {

RowScheduleRequests::RowScheduleRequests(const EventRowList* rows, QObject* owner, Answered answered)
    : m_rows(rows), m_timer(new QTimer(owner)), m_answered(std::move(answered))
{
    m_timer->setObjectName(QStringLiteral("SmsRequestPoll"));
    m_timer->setInterval(ScheduleRequest::kPollInterval);
    // The lambda captures this, which is why the destructor disconnects the timer before this
    // object goes.
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { poll(); });
}

RowScheduleRequests::~RowScheduleRequests()
{
    // The timer is the owner's child and may outlive this object by a moment.
    QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
    m_timer->stop();
}

bool RowScheduleRequests::start(ScheduleMode mode, const TReminderEventPtr& event, const QString& confirmedPhone)
{
    // One request per event: a start for an event already pending returns false.
    if (!event || busy(event))
        return false;
    auto request = std::make_unique<ScheduleRequest>();
    // A request that fails to start is dropped before anything is queued or marked busy.
    if (!request->start(mode, ScheduleBatch{scheduleEntry(event)}, confirmedPhone))
        return false;
    m_pending.push_back(Pending{ActualEventIdentity(event), std::move(request)});
    // An index of -1 or one without a row marks nothing; showBusyIfPending lets a row shown later
    // take on the busy state.
    if (EventRow* row = m_rows->row(m_pending.back().identity.index()))
        row->setBusy(true);
    m_timer->start();
    return true;
}

bool RowScheduleRequests::busy(const TReminderEventPtr& event) const
{
    if (!event)
        return false;
    for (const Pending& pending : m_pending) {
        // Compared through find(), so an event matched by key after a reload still counts as busy.
        if (pending.identity.find() == event)
            return true;
    }
    return false;
}

void RowScheduleRequests::showBusyIfPending(EventRow* row) const
{
    if (row && busy(actualEventAt(row->tag())))
        row->setBusy(true);
}

void RowScheduleRequests::poll()
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const std::optional<QString> answer = it->request->takeAnswer();
        if (!answer) {
            ++it;
            continue;
        }
        // Mode, index and event are read before erase, which destroys the request and the
        // identity.
        const ScheduleMode mode = it->request->mode();
        const int index = it->identity.index();
        const TReminderEventPtr event = it->identity.find();
        // erase returns the next element, so this path must not advance the iterator again.
        it = m_pending.erase(it);
        EventRow* row = m_rows->row(index);
        if (!event)
            continue;  // no longer listed: the answer has no event to go to
        applySingleEventAnswer(mode, *event, *answer);
        if (row) {
            row->setBusy(false);
            row->showStatusAfterClick(event->GetSatusImageIndex());
        }
        if (m_answered)
            m_answered(*event, row);
    }
    // The timer stops once nothing is pending and is started again by the next start().
    if (m_pending.empty())
        m_timer->stop();
}

}  // namespace datelark
