#pragma once

#include "service/background_request.h"
#include "service/sms_scheduling.h"

#include <optional>

namespace datelark {

// One schedule or cancel request of a single event or a group, sent on a worker: a service that
// answers slowly (the transport waits up to a minute) never freezes the window that asked. The
// records are read from the events on the user-interface thread when the request starts; the
// window's timer then looks for the answer and applies it there.
class ScheduleRequest final {
public:
    static constexpr int kPollInterval = 100;  // ms between two looks of the window's timer

    ScheduleRequest() = default;
    Q_DISABLE_COPY_MOVE(ScheduleRequest)

    // Sends the batch to the confirmed phone on a worker. False, and nothing is sent, while an
    // earlier request of this object is under way or when the batch is empty.
    bool start(ScheduleMode mode, const ScheduleBatch& batch, const QString& confirmedPhone);
    // From start() until the answer was taken.
    bool inFlight() const { return m_pending; }
    ScheduleMode mode() const { return m_mode; }

    // The answer once the worker is done, handed over once: empty when nothing came back. None
    // while the request is under way, or when there is none.
    std::optional<QString> takeAnswer();

private:
    BackgroundRequest<QString> m_request{0, -2};
    ScheduleMode m_mode = ScheduleMode::Schedule;
    bool m_pending = false;
};

}  // namespace datelark
