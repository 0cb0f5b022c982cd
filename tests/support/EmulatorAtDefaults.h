#pragma once
// Starts a quiet in-process emulator from a JSON configuration on an ephemeral loopback port
// and points the client's connection settings at it: the start-up every emulator fixture shares.

#include "server/Server.h"
#include "server/ServerConfig.h"
#include "support/EmulatorDefaults.h"

#include <memory>
#include <string>

namespace qvtest {

// The running emulator, or null with the reason in `error` when the configuration is refused
// or no port could be had.
inline std::unique_ptr<qvserver::Server> startEmulatorAtDefaults(const qvserver::ServerConfig& serverConfig,
                                                                 std::string& error,
                                                                 qvserver::ServerOptions options = {}) {
    options.log = [](const std::string&) {};
    auto server = std::make_unique<qvserver::Server>(serverConfig, options);
    const int port = server->start();
    if (port == 0) {
        error = "the emulator found no free port";
        return nullptr;
    }
    pointDefaultsAtEmulator(port);
    return server;
}

inline std::unique_ptr<qvserver::Server> startEmulatorAtDefaults(const std::string& configJson, std::string& error,
                                                                 qvserver::ServerOptions options = {}) {
    auto serverConfig = qvserver::ServerConfig::parse(configJson, error);
    if (!serverConfig) return nullptr;
    return startEmulatorAtDefaults(*serverConfig, error, std::move(options));
}

}  // namespace qvtest
