/*
 * Runs the login screen against a real server in the test's own process, so that tests can check
 * both what the user sees and which requests arrived. SetUp starts the server, then applies the
 * connection settings, then builds one command service that the hub and the shell share; this
 * order matters because the port is known only after the start. A test normally calls showLogin
 * before signInByHand, or storeIdentity before showLogin when the sign-in is automatic. TearDown
 * releases the service from its holders before the server stops.
 */
#pragma once
// The sign-in screen fixture against quorvane-server in process: an ephemeral loopback port
// (one for both servers) with a temporary data folder, the user defaults pointing at it, the
// network up, and the command service of the hub's connection settings installed in the shell.

#include "SignInScreenTest.h"

#include "app/CubeMenuViewController.h"
#include "signin/LoginViewController.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/EmulatorAtDefaults.h"

#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/TextUtil.h"
#include "platform/net/Reachability.h"
#include "platform/ui/TextField.h"
#include "server/RequestRecorder.h"
#include "server/Server.h"

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

inline std::string emulatorSignInConfigJson() {
    // The accounts cover the outcomes the tests need: ann has a registered device, eve and gil
    // have expired passwords, and sue is suspended.
    return R"({
      "policy": {"x-xqs-accept-api-version": "2.2"},
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [
          {"id": "ann", "name": "Ann", "password": "secret1", "devices": ["dc03TESTDEVICE"]},
          {"id": "eve", "name": "Eve", "password": "oldpass", "status": "expired"},
          {"id": "gil", "name": "Gil", "password": "oldpass2", "status": "expired"},
          {"id": "ben", "name": "Ben", "password": "secret2"},
          {"id": "sue", "name": "Sue", "password": "secret3", "status": "suspended"}
        ]
      }]
    })";
}

class EmulatorScreenTest : public SignInScreenTest {
protected:
    void SetUp() override {
        // Forced before the base SetUp, so nothing started there depends on the network of the
        // machine running the tests.
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        SignInScreenTest::SetUp();
        std::string error;
        server = qvtest::startEmulatorAtDefaults(emulatorSignInConfigJson(), error);
        ASSERT_TRUE(server) << error;
        port = server->port();
        hub->storageConfig->useHttps = false;
        // Has to follow the start of the emulator, which points the user defaults at the port just
        // opened.
        hub->storageConfig->applyServerSettings();
        auto adaptor = std::make_shared<RestStorageServiceAdaptor>(hub->storageConfig);
        service = std::make_shared<QuorvaneCloudService>(adaptor);
        hub->cloudSrv = service;
        commonAppDelegate::setCloudSrv(service);
        // Matches the device listed for ann; with another ID her sign-in would not come from a
        // registered device.
        record->deviceID.set("dc03TESTDEVICE");
    }
    void TearDown() override {
        screen.reset();
        commonAppDelegate::setCloudSrv(nullptr);
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so hub may be null here.
        if (hub) hub->cloudSrv.reset();
        service.reset();
        server.reset();
        SignInScreenTest::TearDown();
        // The forced status is static and would otherwise carry over into later tests.
        pf::Reachability::clearForcedStatus();
    }

    void showLogin() {
        screen = LoginViewController::create();
        show(screen);
    }
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        // The tap gives the field the focus, and the typed text goes to whichever field has it.
        ASSERT_TRUE(driver.tap(field)) << driver.lastError();
        ASSERT_TRUE(driver.typeText(text)) << driver.lastError();
    }
    void signInByHand(const std::string& company, const std::string& user, const std::string& password) {
        // Needs showLogin first, since screen is null until then.
        typeInto(screen->compField(), company);
        typeInto(screen->userField(), user);
        typeInto(screen->passwordField(), password);
        ASSERT_TRUE(driver.tap("button_user_login")) << driver.lastError();
    }
    // Stores the identity as a kept sign-in does, for the automatic sign-in and the facade.
    void storeIdentity(const std::string& user, const std::string& password) {
        record->companyCode.set("acme");
        record->userName.set(user);
        record->userPass.set(password);
        // Saves the whole record, so a flag such as savePasswordClient has to be set before this
        // call to be stored along with the identity.
        record->save();
    }
    std::vector<std::string> requestLines() const {
        std::vector<std::string> lines;
        // Gives lines such as "GET /Version", in the order the server recorded them.
        for (const auto& request : server->recorder().requests()) lines.push_back(request.method + " " + request.target);
        return lines;
    }
    static std::string header(const qvserver::RecordedRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.headers) {
            // HTTP header names ignore case. The first match wins, and "(none)" keeps a missing
            // header apart from an empty one.
            if (pf::equalsCaseInsensitive(key, name)) return value;
        }
        return "(none)";
    }
    bool menuShown() const {
        // Looks only at the top of the stack, so a menu covered by another screen does not count.
        return std::dynamic_pointer_cast<CubeMenuViewController>(navigation->topViewController()) != nullptr;
    }

    std::unique_ptr<qvserver::Server> server;
    int port = 0;
    std::shared_ptr<QuorvaneCloudService> service;
    std::shared_ptr<LoginViewController> screen;
};

}  // namespace qv::test
