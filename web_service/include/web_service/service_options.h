#pragma once

#include <string>
#include <vector>

#include "web_service/web_service.h"

// Command line of dlk_service.
namespace datelark::web {

// Exit codes of the program, for scripts that start it.
enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,
    kExitPortBusy = 2,
    kExitDatabase = 3,
};

struct ServiceOptions {
    WebServiceConfig config;
    int port = 0;
    bool help = false;
    std::string error; // empty when the arguments were understood
};

ServiceOptions parseServiceOptions(const std::vector<std::string>& arguments);

std::string serviceUsage();

} // namespace datelark::web
