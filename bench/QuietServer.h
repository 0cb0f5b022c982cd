#pragma once
// The emulator's options for a benchmark: it runs in process and logs nothing, so that its
// printing neither costs time in a measured part nor mixes with the figures.

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "server/Server.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace qvbench {

inline qvserver::ServerOptions quietServerOptions() {
    qvserver::ServerOptions options;
    options.log = [](const std::string&) {};
    return options;
}

// A quiet emulator of one company, "acme" (K100), and its one user "ann" (password "secret1").
inline std::unique_ptr<qvserver::Server> oneUserServer() {
    std::string error;
    auto config = qvserver::ServerConfig::parse(
        R"({"companies":[{"code":"acme","id":"K100","users":[{"id":"ann","name":"Ann","password":"secret1"}]}]})", error);
    if (!config) std::abort();
    return std::make_unique<qvserver::Server>(*config, quietServerOptions());
}

// Starts the emulator for the client: the device on Wi-Fi, both servers' addresses in the user
// defaults as the settings application keeps them. Its port; the run ends when it cannot start.
inline int startForTheClient(qvserver::Server& server) {
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    const int port = server.start();
    if (port == 0) std::abort();
    auto& defaults = pf::UserDefaults::standard();
    for (const auto key : {qv::StorageServiceConfig::kServerIPKey, qv::StorageServiceConfig::kLoginServerIPKey}) {
        defaults.setString("127.0.0.1", std::string(key));
    }
    for (const auto key : {qv::StorageServiceConfig::kServerPortKey, qv::StorageServiceConfig::kLoginServerPortKey}) {
        defaults.setString(std::to_string(port), std::string(key));
    }
    return port;
}

}  // namespace qvbench
