/*
 * Wraps a timer that polls a background request. Each tick counts one poll and stops the timer
 * once the watched code leaves its in-flight value, or once the tick limit is reached. start
 * resets the count, so the limit applies to each run separately.
 */
#include "service/poll_timer.h"

#include <QTimer>

namespace datelark {

PollTimer::PollTimer(QTimer* timer, int intervalMs, int tickLimit) : timer_(timer), tickLimit_(tickLimit)
{
    timer_->setInterval(intervalMs);
}

void PollTimer::start()
{
    ticks_ = 0;
    timer_->start();
}

void PollTimer::stop()
{
    timer_->stop();
}

bool PollTimer::isRunning() const
{
    return timer_->isActive();
}

PollTimer::Tick PollTimer::tick(int code, int inFlightCode)
{
    if (!isRunning())
        return Tick::Idle;
    ++ticks_;
    if (code != inFlightCode) {
        stop();
        return Tick::Finished;
    }
    // A limit of zero or less means the timer never stops on its own count.
    if (tickLimit_ > 0 && ticks_ >= tickLimit_) {
        stop();
        return Tick::LimitReached;
    }
    return Tick::Waiting;
}

}  // namespace datelark
