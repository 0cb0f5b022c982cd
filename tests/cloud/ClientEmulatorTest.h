/*
 * Each test starts with a signed-out adaptor whose requests go to a server of its own, which knows
 * one company with users in different account states and two shared folders. Setup builds from the
 * bottom up: sandbox, forced network status, server, then configuration and adaptor, because the
 * configuration takes its server settings from what the running emulator left in the defaults.
 * Teardown goes the other way. Derived fixtures sign in themselves, through the adaptor directly
 * or through a service built on it.
 */
#pragma once
// The storage client against an in-process emulator: a temporary sandbox, the emulator on
// an ephemeral loopback port (one port for both servers, protocol secrets from the same
// resources file the client reads) and an adaptor configured for it through the user
// defaults, as the session layer configures it.

#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudTestSupport.h"
#include "platform/net/Reachability.h"
#include "server/Server.h"
#include "support/EmulatorAtDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qv::test {

// Has to stay equal to the device listed for ann in the configuration below, which spells the text
// out again.
inline constexpr const char* kTestDevice = "dc03TESTDEVICE";

// The tests rely on these accounts by name: ann and ben carry no status, while fay, sue and eve
// each carry a different one, for sign-ins that should not simply succeed. Both ann and ben belong
// to Team but ann alone may edit it, and Board has ann as its single member.
inline std::string clientTestConfigJson() {
    return R"({
      "notice": {"seq": "7", "text": "Server maintenance tonight"},
      "policy": {"x-xqs-disableCalendar": "1"},
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [
          {"id": "ann", "name": "Ann", "password": "secret1", "devices": ["dc03TESTDEVICE"]},
          {"id": "ben", "name": "Ben", "password": "secret2"},
          {"id": "fay", "name": "Fay", "password": "pw", "status": "forbidden"},
          {"id": "sue", "name": "Sue", "password": "pw", "status": "suspended"},
          {"id": "eve", "name": "Eve", "password": "oldpass", "status": "expired"}
        ],
        "shareFolders": [
          {"name": "Team", "owner": "ann", "members": ["ann", "ben"], "editors": ["ann"]},
          {"name": "Board", "owner": "ann", "members": ["ann"], "confidential": true}
        ]
      }]
    })";
}

class ClientEmulatorTest : public CloudSandboxTest {
protected:
    void SetUp() override {
        CloudSandboxTest::SetUp();
        // The loopback emulator is reachable whatever the machine's routes say.
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        startServer(qvserver::ServerOptions{});
    }

    // Can be called again with other options: the new server is up before the assignment destroys
    // the old one, and configuration and adaptor are then made anew. A failed start returns before
    // either is touched, so on the first call they stay null.
    void startServer(qvserver::ServerOptions options) {
        std::string error;
        server = qvtest::startEmulatorAtDefaults(clientTestConfigJson(), error, options);
        ASSERT_TRUE(server) << error;
        config = std::make_shared<StorageServiceConfig>();
        // Client and server have to agree on TLS, so the choice is copied from the server's
        // options.
        config->useHttps = options.tls;
        config->applyServerSettings();
        config->maxDownloadSize = StorageServiceConfig::kPieceBytes;
        config->osLanguage.set("en-US");
        adaptor = std::make_shared<RestStorageServiceAdaptor>(config);
    }

    // The adaptor is shared, so a service still holding it keeps it alive past this reset. A
    // fixture that owns a service should release it before calling this.
    void TearDown() override {
        adaptor.reset();
        server.reset();
        pf::Reachability::clearForcedStatus();
        CloudSandboxTest::TearDown();
    }

    // Returns a new dictionary on each call, so a test may change one without affecting other
    // sign-ins.
    static CommandOptions signInOptions(const std::string& user, const std::string& password,
                                        const std::string& device = kTestDevice, const std::string& company = "acme") {
        return std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"companyCode", pf::Value(company)},
                                                                             {"userName", pf::Value(user)},
                                                                             {"userPass", pf::Value(password)},
                                                                             {"deviceID", pf::Value(device)}});
    }

    // Goes straight to the adaptor and returns its result code, 1 on success. No service takes
    // part, so no service status changes; tests of a service run a login command instead.
    int64_t signIn(const std::string& user = "ann", const std::string& password = "secret1",
                   const std::string& device = kTestDevice) {
        pf::Value::Dictionary information;
        return adaptor->login("", information, signInOptions(user, password, device));
    }

    std::unique_ptr<qvserver::Server> server;
    std::shared_ptr<StorageServiceConfig> config;
    std::shared_ptr<RestStorageServiceAdaptor> adaptor;
};

}  // namespace qv::test
