#pragma once
// The emulator's options for a benchmark: it runs in process and logs nothing, so that its
// printing neither costs time in a measured part nor mixes with the figures.

#include "server/Server.h"

#include <string>

namespace qvbench {

inline qvserver::ServerOptions quietServerOptions() {
    qvserver::ServerOptions options;
    options.log = [](const std::string&) {};
    return options;
}

}  // namespace qvbench
