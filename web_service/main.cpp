// dlk_service: the reference web service on 127.0.0.1, for running and testing the suite without
// the maker's servers. See --help.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>

#include "web_service/service_options.h"
#include "web_service/web_service.h"

using namespace datelark::web;

int main(int argc, char** argv)
{
    const ServiceOptions options = parseServiceOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        std::cout << serviceUsage();
        return kExitOk;
    }
    if (!options.error.empty()) {
        std::cerr << "dlk_service: " << options.error << "\n\n" << serviceUsage();
        return kExitUsage;
    }

    // The signals are taken by sigwait below; blocking them before any thread starts keeps them
    // away from the server's threads. A shell starts background jobs with SIGINT ignored, and an
    // ignored signal never reaches sigwait, so the default disposition comes back first.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    WebService service(options.config);
    const StartResult started = service.start(options.port);
    switch (started.error) {
    case StartError::Database:
        std::cerr << "dlk_service: " << started.message << '\n';
        return kExitDatabase;
    case StartError::Port:
        std::cerr << "dlk_service: " << started.message << '\n';
        return kExitPortBusy;
    case StartError::None:
        break;
    }
    std::cout << "listening on " << options.config.host << ':' << started.port << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.stop();
    return kExitOk;
}
