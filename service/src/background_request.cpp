#include "service/background_request.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace datelark {
namespace {

std::atomic<int> g_runningWorkers{0};

}  // namespace

bool startWorkerThread(std::function<void()> body)
{
    g_runningWorkers.fetch_add(1);
    try {
        std::thread([body = std::move(body)] {
            try {
                body();
            } catch (...) {
            }
            g_runningWorkers.fetch_sub(1);
        }).detach();
        return true;
    } catch (...) {
        g_runningWorkers.fetch_sub(1);
        return false;
    }
}

int runningWorkerThreads()
{
    return g_runningWorkers.load();
}

int finishProgram(int exitCode)
{
    if (runningWorkerThreads() == 0)
        return exitCode;
    // A request still under way would meet the network libraries being torn down by the normal
    // exit; the process ends here instead, and the request with it.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

}  // namespace datelark
