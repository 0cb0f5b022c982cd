#pragma once
// Points the client's connection settings (the user defaults) at an emulator on the
// loopback address: one host and port for the storage and the authentication server.

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/UserDefaults.h"

#include <string>

namespace qvtest {

inline void pointDefaultsAtEmulator(int port) {
    auto& defaults = pf::UserDefaults::standard();
    for (const auto key : {qv::StorageServiceConfig::kServerIPKey, qv::StorageServiceConfig::kLoginServerIPKey}) {
        defaults.setString("127.0.0.1", std::string(key));
    }
    for (const auto key : {qv::StorageServiceConfig::kServerPortKey, qv::StorageServiceConfig::kLoginServerPortKey}) {
        defaults.setString(std::to_string(port), std::string(key));
    }
}

}  // namespace qvtest
