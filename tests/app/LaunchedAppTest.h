#pragma once
// Fixture of the application tests: a temporary sandbox and keychain, keys shown as
// themselves, a virtual clock, an in-process emulator on an ephemeral loopback port with a
// temporary data folder, and an application bundle of its own whose settings bundle names
// that emulator. launch() starts the application through QuorvaneAppDelegate as the platform
// would; the application is terminated (its loops stopped) after each test.

#include "app/QuorvaneAppDelegate.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/EditionFactory.h"
#include "screens/QVNavigationController.h"
#include "signin/LoginViewController.h"
#include "storage/offline/OffLineEngineWorkSeam.h"
#include "support/TempFolder.h"
#include "support/UiTest.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UserNotificationCenter.h"
#include "server/RequestRecorder.h"
#include "server/Server.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qv::test {

inline std::string appServerConfigJson() {
    return R"({
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [
          {"id": "ann", "name": "Ann", "password": "secret1", "devices": ["dc03TESTDEVICE"]},
          {"id": "eve", "name": "Eve", "password": "oldpass", "status": "expired", "devices": ["dc03TESTDEVICE"]}
        ]
      }]
    })";
}

class LaunchedAppTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pf::Localization::setTable({});
        pf::UserDefaults::standard().reload();
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        // The offline engine stays idle unless a test turns this off before launch().
        OffLineEngineWorkSeam::withoutWorkForTesting(true);
        previousResources_ = pf::Bundle::main().resourcesPath();
        // The protocol's settings come along; the settings bundle is the test's own.
        std::filesystem::copy(previousResources_ + "/settings", resources_.path("settings"),
                              std::filesystem::copy_options::recursive);
        server = startServer();
        ASSERT_NE(port, 0);
        const std::string address = std::to_string(port);
        writeSettingsBundle({{"ServerIP_key", "127.0.0.1"},
                             {"ServerPort_key", address},
                             {"LoginServerIP_key", "127.0.0.1"},
                             {"LoginServerPort_key", address},
                             {"UseProxy_key", ""}});
    }

    void TearDown() override {
        pf::Application::shared().terminate();
        // Work the screens left on background queues (the login screen's push-token removal)
        // ends before the sandbox and the process's statics go.
        pf::resetDispatchForTesting();
        if (delegate) delegate->window.reset();
        delegate.reset();
        forgetWhatTheLaunchInstalled();
        pf::Bundle::main().setResourcesPath(previousResources_);
        pf::UserNotificationCenter::current().reset();
        EditionFactory::overrideForTesting({});
        server.reset();
        pf::Reachability::clearForcedStatus();
        OffLineEngineWorkSeam::withoutWorkForTesting(false);
        pf::Localization::clearTable();
        UiTest::TearDown();
    }

    // The launch installs the session's objects and the command service's hooks for the whole
    // process; a later test of the same process must not meet them (an upload failing there
    // would raise its alert through this application's presenter).
    static void forgetWhatTheLaunchInstalled() {
        CloudAppHooks::setAlertPresenter({});
        CloudAppHooks::setCanUseTrash({});
        commonAppDelegate::setNetworkReachability({});
        commonAppDelegate::setCloudSrv(nullptr);
        commonAppDelegate::setCalDataManger(nullptr);
        commonAppDelegate::setConfigDefine(nullptr);
        commonAppDelegate::setSettings(nullptr);
        commonAppDelegate::setConfig(nullptr);
    }

    std::unique_ptr<qvserver::Server> startServer(int* boundPort = nullptr) {
        std::string error;
        auto serverConfig = qvserver::ServerConfig::parse(appServerConfigJson(), error);
        EXPECT_TRUE(serverConfig) << error;
        if (!serverConfig) return nullptr;
        qvserver::ServerOptions options;
        options.log = [](const std::string&) {};
        auto started = std::make_unique<qvserver::Server>(*serverConfig, options);
        const int bound = started->start();
        if (boundPort) {
            *boundPort = bound;
        } else {
            port = bound;
        }
        return started;
    }

    // Settings.bundle/Root.plist of the test's bundle: one specifier per key ("" leaves the
    // default value out).
    void writeSettingsBundle(const std::map<std::string, std::string>& values) {
        pf::Value::Array specifiers;
        for (const auto& [key, value] : values) {
            pf::Value::Dictionary specifier{{"Key", pf::Value(key)}, {"Type", pf::Value("PSTextFieldSpecifier")}};
            if (!value.empty()) specifier["DefaultValue"] = pf::Value(value);
            specifiers.emplace_back(std::move(specifier));
        }
        const std::string folder = resources_.path("Settings.bundle");
        ASSERT_TRUE(pf::FileUtil::createDirectories(folder));
        ASSERT_TRUE(pf::PropertyList::writeFile(folder + "/Root.plist",
                                                pf::Value(pf::Value::Dictionary{{"PreferenceSpecifiers", pf::Value(specifiers)}}),
                                                pf::PropertyList::Format::Xml, pf::FileUtil::Durability::crashSafe));
        pf::Bundle::main().setResourcesPath(resources_.root().string());
    }

    // Starts the application as the platform does, with the launch options given; the
    // emulator speaks plain HTTP.
    void launch(const pf::Value& options = {}) {
        delegate = QuorvaneAppDelegate::create();
        pf::Application::shared().setDelegate(delegate);
        ASSERT_TRUE(pf::Application::shared().launch(options));
        delegate->config()->useHttps = false;
        hub()->storageConfig->useHttps = false;
        hub()->storageConfig->applyServerSettings();
        hub()->configDefine->deviceID.set("dc03TESTDEVICE");
        driver = pf::Driver(delegate->window);
        driver.settle();
    }

    // The account typed into the login screen and the login button tapped, as a person does.
    void signInOnLoginScreen(const std::string& user = "ann", const std::string& password = "secret1") {
        const auto screen = std::dynamic_pointer_cast<LoginViewController>(navigation()->viewControllers().front());
        ASSERT_TRUE(screen);
        const std::pair<std::shared_ptr<pf::TextField>, std::string> fields[] = {
            {screen->compField(), "acme"}, {screen->userField(), user}, {screen->passwordField(), password}};
        for (const auto& [field, text] : fields) {
            ASSERT_TRUE(driver.tap(field)) << driver.lastError();
            ASSERT_TRUE(driver.typeText(text)) << driver.lastError();
        }
        ASSERT_TRUE(driver.tap("button_user_login")) << driver.lastError();
        driver.settle();
    }

    // Runs the main loop until `done` holds (the virtual clock jumps to due timers).
    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        return pf::RunLoop::main()->runUntil(done, seconds);
    }

    // Sign-in requests the emulator answered.
    int signInRequests() const {
        int count = 0;
        for (const auto& request : server->recorder().requests()) {
            count += request.target.find("TEVPrivateStorage/account") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<CalendarDataManager> hub() const { return delegate->calDataManger(); }
    std::shared_ptr<QVNavigationController> navigation() const { return delegate->rootNavigation(); }
    bool loginScreenOnTop() const { return navigation() && navigation()->topIs<LoginViewController>(); }
    std::string alertTitle() const {
        const auto alert = driver.visibleAlert();
        return alert ? alert->title() : std::string("(no alert)");
    }

    pf::TemporarySandbox sandbox_;
    qvtest::TempFolder resources_;
    std::string previousResources_;
    std::unique_ptr<qvserver::Server> server;
    int port = 0;
    std::shared_ptr<QuorvaneAppDelegate> delegate;
    pf::Driver driver;
};

}  // namespace qv::test
