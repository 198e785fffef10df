#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace datelark {

// Starts a short-lived detached thread running the body; every error inside it is swallowed.
// False when no thread could be started (the body has not run).
bool startWorkerThread(std::function<void()> body);

// Worker threads that have not finished yet.
int runningWorkerThreads();

// The end of a program's main: returns the exit code when no worker runs; otherwise ends the
// process at once, since a worker still inside a request would meet its libraries being torn down
// by a normal exit. Use as: return finishProgram(app.exec());
int finishProgram(int exitCode);

// What a worker hands to the user-interface thread: its completion code and its parsed answer.
template <typename Result>
struct Outcome {
    int code = 0;
    Result result{};
};

// One kind of background request of a program: the completion code its poll watches and the slot
// through which the worker hands its result over. Workers never write the account state or the
// events: the user-interface thread takes the result once its poll has seen the final code and
// applies it there. Starting again makes a new generation; a worker of an older one finishes
// quietly, its result dropped and the code left to the newer worker. The shared state outlives
// this object while workers still run.
template <typename Result>
class BackgroundRequest final {
public:
    using Work = std::function<Outcome<Result>()>;

    explicit BackgroundRequest(int inFlightCode = 0, int failureCode = -2)
        : inFlightCode_(inFlightCode), failureCode_(failureCode)
    {
        shared_->code.store(inFlightCode, std::memory_order_relaxed);
    }
    Q_DISABLE_COPY_MOVE(BackgroundRequest)

    // User-interface thread: sets the code to in flight and starts a worker for the work. An
    // error thrown by the work ends the request with the failure code.
    void start(Work work)
    {
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(shared_->mutex);
            generation = ++shared_->generation;
            shared_->result.reset();
            shared_->code.store(inFlightCode_, std::memory_order_release);
        }
        shared_->running.fetch_add(1);
        auto shared = shared_;
        const int failureCode = failureCode_;
        const bool started = startWorkerThread([shared, generation, failureCode, work = std::move(work)] {
            Outcome<Result> outcome;
            try {
                outcome = work();
            } catch (...) {
                outcome = Outcome<Result>{failureCode, Result{}};
            }
            hand(*shared, generation, std::move(outcome));
            shared->running.fetch_sub(1);
        });
        if (!started) {
            hand(*shared_, generation, Outcome<Result>{failureCode_, Result{}});
            shared_->running.fetch_sub(1);
        }
    }

    int code() const { return shared_->code.load(std::memory_order_acquire); }
    int inFlightCode() const { return inFlightCode_; }
    bool inFlight() const { return code() == inFlightCode_; }

    // User-interface thread, after the poll has seen the final code: the newest worker's result,
    // once; none when it was taken already or no worker finished. A result that came after its
    // poll gave up waits here until the next start(); a form that still wants it (a late account
    // answer) takes it before starting again.
    std::optional<Result> takeResult()
    {
        std::lock_guard lock(shared_->mutex);
        return std::exchange(shared_->result, std::nullopt);
    }

    // Workers (of any generation) not yet finished.
    int runningWorkers() const { return shared_->running.load(); }
    std::uint64_t generation() const
    {
        std::lock_guard lock(shared_->mutex);
        return shared_->generation;
    }

private:
    struct Shared {
        mutable std::mutex mutex;
        std::uint64_t generation = 0;
        std::optional<Result> result;
        std::atomic<int> code{0};
        std::atomic<int> running{0};
    };

    // The result first, the code last: a poll that sees the code finds the result in place.
    static void hand(Shared& shared, std::uint64_t generation, Outcome<Result>&& outcome)
    {
        std::lock_guard lock(shared.mutex);
        if (generation != shared.generation)
            return;
        shared.result = std::move(outcome.result);
        shared.code.store(outcome.code, std::memory_order_release);
    }

    const int inFlightCode_;
    const int failureCode_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace datelark
