#pragma once

#include <QtGlobal>

class QTimer;

namespace datelark {

// Poll intervals and tick limits of the programs.
inline constexpr int kControlCenterPollInterval = 100;  // ms, the Control Center and its dialogs
inline constexpr int kReminderPollInterval = 1000;      // ms, reminder window, tray notifier, gadget
inline constexpr int kBalancePollLimit = 50;
inline constexpr int kStatusPollLimit = 60;
inline constexpr int kNoTickLimit = 0;

// A poll of a completion code on a window timer. The form owns the timer as its named component
// (`Timer3`, `Timer8` ...) and its handler (`Timer3Timer`) calls tick() with the code it watches,
// so tests drive a poll by calling the handler, without waiting.
class PollTimer final {
public:
    enum class Tick {
        Idle,          // the poll is not running (a tick left over after it ended)
        Waiting,       // the code is still in flight
        Finished,      // the final code was seen: the poll has ended, act on the code once
        LimitReached,  // still in flight at the last allowed tick: the poll has given up
    };

    // Sets the timer's interval; a tick limit of 0 means none.
    PollTimer(QTimer* timer, int intervalMs, int tickLimit);
    Q_DISABLE_COPY_MOVE(PollTimer)

    // Tick count 0, timer enabled.
    void start();
    void stop();
    // The timer's own state: a form that stops its timer ends the poll.
    bool isRunning() const;
    int ticks() const { return ticks_; }
    int tickLimit() const { return tickLimit_; }

    // Counts the tick, then looks at the code; the poll ends at the first final code it sees, or
    // when the tick count reaches the limit.
    Tick tick(int code, int inFlightCode = 0);

private:
    QTimer* timer_;
    int tickLimit_;
    int ticks_ = 0;
};

// The frames of a balance refresh picture: the current frame is shown, then it advances; after
// 3 comes 1, so a reset picture shows 0, 1, 2, 3, 1, 2, 3 ...
class RefreshFrames final {
public:
    void reset() { frame_ = 0; }
    int current() const { return frame_; }
    // The frame to show now; advances to the next one.
    int next()
    {
        const int shown = frame_;
        frame_ = frame_ > 2 ? 1 : frame_ + 1;
        return shown;
    }

private:
    int frame_ = 0;
};

}  // namespace datelark
