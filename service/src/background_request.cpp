#include "service/background_request.h"

#include <thread>

namespace datelark {

bool startWorkerThread(std::function<void()> body)
{
    try {
        std::thread([body = std::move(body)] {
            try {
                body();
            } catch (...) {
            }
        }).detach();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace datelark
