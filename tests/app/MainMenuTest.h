#pragma once
// Fixture of the main-menu tests: a temporary sandbox with keys shown as themselves, a virtual
// clock, an in-process emulator on an ephemeral loopback port whose policy offers every
// function, the standard edition with binders allowed, run-time settings and the session hub
// as start-up makes them, and the menu in a key window. Screens are written as PNGs into the
// build tree's "test-output/main-menu" folder for a person to look at.

#include "screens/ActivityOverlay.h"
#include "app/CubeMenuOpenGLView.h"
#include "app/CubeMenuViewController.h"
#include "app/ListMenuItem.h"
#include "app/QuorvaneAppDelegate.h"
#include "app/RoomConnections.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "screens/QVNavigationController.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/EmulatorAtDefaults.h"
#include "support/SandboxTest.h"
#include "support/UiTest.h"

#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "server/RequestRecorder.h"
#include "server/Server.h"

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

inline std::string mainMenuServerConfigJson() {
    return R"({
      "notice": {"seq": "3", "text": "Maintenance on Sunday"},
      "policy": {"x-xqs-accept-api-version": "2.0,2.1,2.2", "x-xqs-disableChat": "0", "x-xqs-disableBinder": "0"},
      "companies": [{
        "code": "acme", "id": "K100",
        "users": [{"id": "ann", "name": "Ann", "password": "secret1", "devices": ["dc03TESTDEVICE"]}]
      }]
    })";
}

// The list rows in the default order, by their titles.
inline const std::vector<std::string> kDefaultRowTitles = {"word_share",     "word_chat",      "button_album",
                                                           "word_binder",    "word_memo_book", "button_recorder",
                                                           "word_calendar",  "word_phone_book"};

class MainMenuTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pf::Localization::setTable({});
        pf::UserDefaults::standard().reload();
        pf::TimeZone::setDefault("UTC");
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        QuorvaneAppDelegate::shared().resetForTesting();
        std::string error;
        server = qvtest::startEmulatorAtDefaults(mainMenuServerConfigJson(), error);
        ASSERT_TRUE(server) << error;

        config = AppConfig::create();
        config->useHttps = false;  // the emulator speaks plain HTTP here
        config->canUseNewMemo = true;
        config->baseUUID.set("0123ABCD-4567-89EF-0123-456789ABCDEF");
        commonAppDelegate::setConfig(config);
        settings = Settings::create();
        commonAppDelegate::setSettings(settings);
        RoomConnections::install();
        hub = CalendarDataManager::create();
        commonAppDelegate::setCalDataManger(hub);
        record = hub->configDefine;
        commonAppDelegate::setConfigDefine(record);
        commonAppDelegate::setCloudSrv(hub->cloudSrv);
        record->companyCode.set("acme");
        record->userName.set("ann");
        record->userPass.set("secret1");
        record->deviceID.set("dc03TESTDEVICE");
    }

    void TearDown() override {
        menu.reset();
        navigation.reset();
        if (delegate) delegate->window.reset();
        window.reset();
        if (hub && hub->cloudSrv) hub->cloudSrv->finishQueuedCommands();
        QuorvaneAppDelegate::shared().resetForTesting();
        commonAppDelegate::setCloudSrv(nullptr);
        commonAppDelegate::setCalDataManger(nullptr);
        commonAppDelegate::setConfigDefine(nullptr);
        commonAppDelegate::setSettings(nullptr);
        commonAppDelegate::setConfig(nullptr);
        commonAppDelegate::setSessionQueries({}, {});
        hub.reset();
        settings.reset();
        server.reset();
        pf::Reachability::clearForcedStatus();
        pf::TimeZone::resetDefault();
        pf::Localization::clearTable();
        UiTest::TearDown();
    }

    // Signs in through the storage facade, as the login screen's button does; the answer's
    // policy turns chat and binders on.
    void signIn() {
        hub->storageConfig->isPressButtonLogin = true;
        const int64_t result = StorageServiceLogic::commonLogin(false);
        hub->storageConfig->isPressButtonLogin = false;
        ASSERT_EQ(result, 1);
        hub->setLoginStatus(1);
    }

    // The menu in `style`, shown in a key window as the root of its navigation.
    // `takeCubeContext`: the cube's context, made in the background, is taken at once, as a
    // first touch would take it.
    void showMenu(int32_t style, bool takeCubeContext = true) {
        config->mainMenuStyle = style;
        menu = std::make_shared<CubeMenuViewController>();
        navigation = QVNavigationController::create(menu);
        window = std::make_shared<pf::Window>();
        // The menu reaches the delegate's services (overlay, back text) through the application.
        delegate = QuorvaneAppDelegate::sharedAppDelegate();
        delegate->window = window;
        pf::Application::shared().setDelegate(delegate);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        driver = pf::Driver(window);
        if (const auto cube = menu->cubeMenuView(); cube && takeCubeContext) (void)cube->takeContext();
        driver.settle();
    }

    // The titles of the visible one-column rows, top to bottom.
    std::vector<std::string> rowTitles() const {
        std::vector<std::string> titles;
        for (const auto& item : menu->oneColumnlistMenuData()) titles.push_back(item->label()->text());
        return titles;
    }

    // Scrolls the function's row into view and taps its title, as a person would.
    // The phone book's tab bar hides the menu's bar, and the phone book reloads on its first
    // appearance: once its overlay and any alert of the reload are gone, its own home button
    // goes back to the menu.
    [[nodiscard]] bool leavePhoneBook() {
        (void)pf::RunLoop::main()->runUntil(
            [] { return QuorvaneAppDelegate::shared().overlay().activityCount() == 0; }, 10,
            pf::RunLoop::VirtualTime::hold);
        driver.settle();
        if (const auto alert = driver.visibleAlert(); alert && !alert->actions().empty()) {
            (void)driver.tapAlertAction(alert->actions().front()->title());
        }
        return driver.tap("button_home");
    }
    void tapFunction(const std::string& title) {
        const auto& rows = menu->oneColumnlistMenuData();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (rows[row]->label()->text() != title) continue;
            menu->oneColumnListMenuTableView()->scrollToRowAtIndexPath(
                pf::IndexPath::forRow(static_cast<int64_t>(row), 0), pf::TableViewScrollPosition::Middle, false);
        }
        driver.settle();
        ASSERT_TRUE(driver.tap(title)) << driver.lastError();
        driver.settle();
    }

    void snapshot(const std::string& name) {
        driver.settle();
        const std::string folder(QV_SCREENSHOT_DIR);
        ASSERT_TRUE(pf::FileUtil::createDirectories(folder));
        pf::Error error;
        ASSERT_TRUE(pf::Renderer::writePNG(*window, folder + "/" + name + ".png", 2, &error)) << error.message;
    }

    std::string alertText() const {
        auto alert = driver.visibleAlert();
        return alert ? alert->title() + " / " + alert->message() : std::string("(no alert)");
    }

    size_t requestCount() const { return server->recorder().requests().size(); }

    pf::TemporarySandbox sandbox_;
    std::unique_ptr<qvserver::Server> server;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<CalendarDataManager> hub;
    std::shared_ptr<ConfigInfo> record;
    std::shared_ptr<CubeMenuViewController> menu;
    std::shared_ptr<QVNavigationController> navigation;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<QuorvaneAppDelegate> delegate;
    pf::Driver driver;
};

}  // namespace qv::test
