/*
 * Runs at most one scheduling or cancelling request at a time. start refuses while an answer is
 * still untaken or when the batch is empty, and takeAnswer hands the answer back exactly once,
 * after the request has left flight.
 */
#include "service/schedule_request.h"

namespace datelark {

bool ScheduleRequest::start(ScheduleMode mode, const ScheduleBatch& batch, const QString& confirmedPhone)
{
    if (m_pending || batch.empty())
        return false;
    m_mode = mode;
    m_pending = true;
    m_request.start(bulkScheduleWork(mode, batch, confirmedPhone));
    return true;
}

std::optional<QString> ScheduleRequest::takeAnswer()
{
    if (!m_pending || m_request.inFlight())
        return std::nullopt;
    m_pending = false;
    // A request that ended without a result still answers, with an empty string.
    return m_request.takeResult().value_or(QString());
}

}  // namespace datelark
