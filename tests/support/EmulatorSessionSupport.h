#pragma once
// A session against an in-process emulator: the session fixture, the emulator on an
// ephemeral loopback port with a temporary data folder (one port for both servers), the
// user defaults pointing at it, and the hub, the run-time settings and the timer as
// start-up makes them. signIn() signs in through the command service.

#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "config/Settings.h"
#include "platform/net/Reachability.h"
#include "server/PolicyHeaders.h"
#include "server/RequestRecorder.h"
#include "server/Server.h"
#include "support/EmulatorAtDefaults.h"
#include "support/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qv::test {

inline std::string sessionServerConfigJson() {
    return R"({
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [
          {"id": "ann", "name": "Ann", "password": "secret1", "devices": ["dc03TESTDEVICE"]},
          {"id": "ben", "name": "Ben", "password": "secret2"}
        ]
      }]
    })";
}

class EmulatorSessionTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        std::string error;
        server = qvtest::startEmulatorAtDefaults(sessionServerConfigJson(), error);
        ASSERT_TRUE(server) << error;
        config->useHttps = false;  // the emulator speaks plain HTTP here
        settings = Settings::create();
        commonAppDelegate::setSettings(settings);
        hub = makeHub();
        commonAppDelegate::setCloudSrv(hub->cloudSrv);
    }

    void TearDown() override {
        if (hub && hub->cloudSrv) hub->cloudSrv->finishQueuedCommands();
        hub.reset();
        settings.reset();
        commonAppDelegate::setCalDataManger(nullptr);
        commonAppDelegate::setCloudSrv(nullptr);
        server.reset();
        pf::Reachability::clearForcedStatus();
        SessionTest::TearDown();
    }

    static CommandOptions signInOptions(const std::string& user, const std::string& password,
                                        const std::string& device) {
        return std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"companyCode", pf::Value("acme")},
                                                                             {"userName", pf::Value(user)},
                                                                             {"userPass", pf::Value(password)},
                                                                             {"deviceID", pf::Value(device)}});
    }

    // Connects and signs in through the command service, as the login screen does.
    int64_t signIn(const std::string& user = "ann", const std::string& password = "secret1",
                   const std::string& device = "dc03TESTDEVICE") {
        auto connect = CommandFactory::makeConnectCommand();
        hub->cloudSrv->doCommand(CloudService::kRunNow, connect);
        auto login = CommandFactory::makeLoginCommand("");
        login->inputParameter->cmdOption = signInOptions(user, password, device);
        hub->cloudSrv->doCommand(CloudService::kRunNow, login);
        if (login->commandRes == 1) hub->setLoginStatus(1);
        return login->commandRes;
    }

    std::shared_ptr<RestStorageServiceAdaptor> adaptor() const {
        return std::static_pointer_cast<RestStorageServiceAdaptor>(hub->cloudSrv->storage());
    }

    // One ordinary answer from the storage server, with the policy headers it carries.
    int64_t askStorageServer() { return adaptor()->simpleGet("/Version", "file"); }

    // A sign-in answer from the login button: the offline policy rows count on it too.
    int64_t signInFromTheButton(const std::string& user = "ann", const std::string& password = "secret1") {
        hub->storageConfig->isPressButtonLogin = true;
        pf::Value::Dictionary information;
        const int64_t result = adaptor()->login("", information, signInOptions(user, password, "dc03TESTDEVICE"));
        hub->storageConfig->isPressButtonLogin = false;
        return result;
    }

    std::unique_ptr<qvserver::Server> server;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<CalendarDataManager> hub;
};

}  // namespace qv::test
