// Workers hand their results over; polls count ticks and end once.

#include "service/background_request.h"
#include "service/poll_timer.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

namespace datelark {
namespace {

// Work handed to start runs on a worker thread, so every check of its outcome goes through
// test::eventually instead of reading the code right after start.
TEST(BackgroundRequest, HandsTheResultOverAndSetsTheCode)
{
    // A default-built request starts with code 0, which this test treats as "no outcome yet".
    BackgroundRequest<QString> request;
    EXPECT_EQ(request.code(), 0);
    request.start([] { return Outcome<QString>{1, QStringLiteral("done")}; });
    ASSERT_TRUE(test::eventually([&] { return request.code() != 0; }));
    EXPECT_EQ(request.code(), 1);
    // takeResult moves the stored value out: the first call yields "done" and the next finds an
    // empty optional.
    EXPECT_EQ(request.takeResult(), QStringLiteral("done"));
    EXPECT_FALSE(request.takeResult().has_value());  // once
    EXPECT_EQ(request.code(), 1);                    // the code keeps its outcome until the next start
    // Waiting for runningWorkers to reach 0 means no worker thread is still running when the
    // request object is destroyed at the end of the scope.
    ASSERT_TRUE(test::eventually([&] { return request.runningWorkers() == 0; }));
}

TEST(BackgroundRequest, AnErrorInTheWorkBecomesTheFailureCode)
{
    // The two constructor values are the in-flight code and the failure code. The thrown
    // std::runtime_error never reaches the test, and the code becomes -2 instead.
    BackgroundRequest<int> request(0, -2);
    request.start([]() -> Outcome<int> { throw std::runtime_error("transport"); });
    ASSERT_TRUE(test::eventually([&] { return request.code() != 0; }));
    EXPECT_EQ(request.code(), -2);
    ASSERT_TRUE(test::eventually([&] { return request.runningWorkers() == 0; }));
}

TEST(BackgroundRequest, InFlightValueOfItsOwn)
{
    // With -1 as the in-flight value, inFlight() is already true before any start, since the code
    // starts out at -1.
    BackgroundRequest<int> request(-1, -2);
    EXPECT_TRUE(request.inFlight());
    std::promise<void> release;
    // A shared_future is copyable, so it can be captured by value in the work lambda, which a
    // move-only std::future could not. The worker blocks on it until set_value.
    std::shared_future<void> released = release.get_future().share();
    request.start([released] {
        released.wait();
        return Outcome<int>{1, 0};
    });
    // The worker is still blocked on the future, so the code still holds the in-flight value -1.
    EXPECT_EQ(request.code(), -1);
    release.set_value();
    ASSERT_TRUE(test::eventually([&] { return !request.inFlight(); }));
    EXPECT_EQ(request.code(), 1);
    ASSERT_TRUE(test::eventually([&] { return request.runningWorkers() == 0; }));
}

// A rebuild starts a newer worker while the older one still waits for the service.
TEST(BackgroundRequest, AnOlderGenerationFinishingLastIsDropped)
{
    BackgroundRequest<QString> request;
    std::promise<void> releaseOld;
    std::shared_future<void> oldReleased = releaseOld.get_future().share();
    request.start([oldReleased] {
        oldReleased.wait();
        return Outcome<QString>{-1, QStringLiteral("old")};
    });
    request.start([] { return Outcome<QString>{1, QStringLiteral("new")}; });
    ASSERT_TRUE(test::eventually([&] { return request.code() != 0; }));
    // The old worker is released only after the new outcome is in. Its code -1 and its "old"
    // result are dropped, so the code stays 1 and the result stays "new".
    releaseOld.set_value();
    ASSERT_TRUE(test::eventually([&] { return request.runningWorkers() == 0; }));
    EXPECT_EQ(request.code(), 1);
    EXPECT_EQ(request.takeResult(), QStringLiteral("new"));
    // Each start adds one generation: two starts give 2.
    EXPECT_EQ(request.generation(), 2u);
}

TEST(BackgroundRequest, AnOlderGenerationFinishingFirstLeavesTheNewerInFlight)
{
    BackgroundRequest<QString> request;
    std::promise<void> releaseOld;
    std::promise<void> releaseNew;
    std::shared_future<void> oldReleased = releaseOld.get_future().share();
    std::shared_future<void> newReleased = releaseNew.get_future().share();
    request.start([oldReleased] {
        oldReleased.wait();
        return Outcome<QString>{1, QStringLiteral("old")};
    });
    request.start([newReleased] {
        newReleased.wait();
        return Outcome<QString>{1, QStringLiteral("new")};
    });
    // The older worker ends first while the newer still waits. Its code 1 and its "old" result are
    // not handed over, so the code stays at the in-flight 0 and nothing can be taken until the
    // newer worker ends.
    releaseOld.set_value();
    ASSERT_TRUE(test::eventually([&] { return request.runningWorkers() == 1; }));
    EXPECT_EQ(request.code(), 0);
    EXPECT_FALSE(request.takeResult().has_value());
    releaseNew.set_value();
    ASSERT_TRUE(test::eventually([&] { return request.runningWorkers() == 0; }));
    EXPECT_EQ(request.code(), 1);
    EXPECT_EQ(request.takeResult(), QStringLiteral("new"));
}

TEST(BackgroundRequest, AWorkerOutlivingItsRequestObjectIsHarmless)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Declared outside the inner scope and captured by reference, so the flag outlives the request
    // object that is destroyed at the closing brace.
    std::atomic<bool> finished{false};
    {
        BackgroundRequest<QString> request;
        request.start([released, &finished] {
            released.wait();
            finished = true;
            return Outcome<QString>{1, QStringLiteral("late")};
        });
    }
    release.set_value();
    // The hand-over after this goes into the state the worker shares, not into the request object.
    ASSERT_TRUE(test::eventually([&] { return finished.load(); }));
}

TEST(PollTimer, GivesUpAtTheTickLimit)
{
    QTimer timer;
    // PollTimer sets up the QTimer it is given: kReminderPollInterval leaves the timer at 1000 ms,
    // and start activates it.
    PollTimer poll(&timer, kReminderPollInterval, kStatusPollLimit);
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_FALSE(poll.isRunning());
    poll.start();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(poll.ticks(), 0);
    // The limit here is 60. Ticks 1 to 59 return Waiting with the in-flight code 0, the 60th
    // returns LimitReached and stops the timer, and later ticks return Idle and are not counted.
    for (int tick = 1; tick < 60; ++tick)
        ASSERT_EQ(poll.tick(0), PollTimer::Tick::Waiting) << tick;
    EXPECT_EQ(poll.tick(0), PollTimer::Tick::LimitReached);
    EXPECT_EQ(poll.ticks(), 60);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(poll.tick(0), PollTimer::Tick::Idle);
    EXPECT_EQ(poll.ticks(), 60);
}

TEST(PollTimer, FinalCodeEndsThePollOnce)
{
    QTimer timer;
    PollTimer poll(&timer, kControlCenterPollInterval, kBalancePollLimit);
    poll.start();
    EXPECT_EQ(poll.tick(0), PollTimer::Tick::Waiting);
    // -1 differs from the in-flight value 0, so it counts as final. The poll stops after 2 ticks,
    // and any later tick, final or not, is Idle until the next start.
    EXPECT_EQ(poll.tick(-1), PollTimer::Tick::Finished);
    EXPECT_EQ(poll.ticks(), 2);
    EXPECT_FALSE(poll.isRunning());
    EXPECT_EQ(poll.tick(-1), PollTimer::Tick::Idle);
    EXPECT_EQ(poll.tick(1), PollTimer::Tick::Idle);

    // A restart counts from 0 again.
    poll.start();
    EXPECT_EQ(poll.ticks(), 0);
    EXPECT_EQ(poll.tick(1), PollTimer::Tick::Finished);
}

TEST(PollTimer, AFinalCodeAtTheLastTickIsStillSeen)
{
    QTimer timer;
    // With a limit of 2, the second tick is the last one allowed and also carries the final code
    // 1. Finished wins over LimitReached.
    PollTimer poll(&timer, kControlCenterPollInterval, 2);
    poll.start();
    EXPECT_EQ(poll.tick(0), PollTimer::Tick::Waiting);
    EXPECT_EQ(poll.tick(1), PollTimer::Tick::Finished);
}

TEST(PollTimer, WithoutLimitItWaitsAsLongAsTheCodeIsInFlight)
{
    QTimer timer;
    PollTimer poll(&timer, kControlCenterPollInterval, kNoTickLimit);
    poll.start();
    for (int tick = 1; tick <= 1000; ++tick)
        ASSERT_EQ(poll.tick(-1, -1), PollTimer::Tick::Waiting);
    EXPECT_EQ(poll.tick(-2, -1), PollTimer::Tick::Finished);
}

TEST(PollTimer, AFormStoppingItsTimerEndsThePoll)
{
    QTimer timer;
    PollTimer poll(&timer, kReminderPollInterval, kStatusPollLimit);
    poll.start();
    // Stopping the QTimer directly makes isRunning false, so isRunning follows the timer, and a
    // later tick is Idle even with a final code.
    timer.stop();
    EXPECT_FALSE(poll.isRunning());
    EXPECT_EQ(poll.tick(1), PollTimer::Tick::Idle);
}

TEST(PollTimer, TicksOfTheRealTimerReachTheHandler)
{
    QTimer timer;
    // Interval 1 ms and limit 3: the real timeouts call tick(0), ticks 1 and 2 are Waiting, and
    // the third reaches the limit and stops the timer, so waiting ends at 2.
    PollTimer poll(&timer, 1, 3);
    int waiting = 0;
    PollTimer::Tick last = PollTimer::Tick::Idle;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        last = poll.tick(0);
        if (last == PollTimer::Tick::Waiting)
            ++waiting;
    });
    poll.start();
    ASSERT_TRUE(test::eventually([&] {
        // No event loop runs in the test, so processEvents is what delivers the QTimer timeouts to
        // the handler.
        QCoreApplication::processEvents();
        return !poll.isRunning();
    }));
    EXPECT_EQ(waiting, 2);
    EXPECT_EQ(last, PollTimer::Tick::LimitReached);
}

TEST(RefreshFrames, CyclesOneTwoThreeAfterTheResetFrame)
{
    RefreshFrames frames;
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i)
        shown.push_back(frames.next());
    // next() first returns the reset frame 0 and then cycles 1, 2, 3. reset puts current back at
    // 0.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 1, 2, 3, 1}));
    frames.reset();
    EXPECT_EQ(frames.current(), 0);
}

}  // namespace
}  // namespace datelark
