#pragma once
// Fixture of the sign-in screens: a temporary sandbox with keys shown as themselves, a
// virtual clock, the standard edition with a base UUID, the session hub and its per-user
// record, and a key window
// whose root is a navigation controller. Screens are written as PNGs into the build tree's
// "test-output/sign-in" folder for a person to look at.

#include "app/QuorvaneAppDelegate.h"
#include "app/RoomConnections.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "screens/QVNavigationController.h"
#include "screens/QVViewController.h"
#include "storage/offline/OffLineEngineWorkSeam.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/SandboxTest.h"
#include "support/UiTest.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/TimeZone.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Renderer.h"

#include <memory>
#include <string>

namespace qv::test {

inline std::string screenshotFolder() { return std::string(QV_SCREENSHOT_DIR); }

class SignInScreenTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pf::Localization::setTable({});
        pf::UserDefaults::standard().reload();
        pf::TimeZone::setDefault("UTC");
        QuorvaneAppDelegate::shared().resetForTesting();
        // The screens reach the delegate's services through the application's delegate.
        delegate = QuorvaneAppDelegate::sharedAppDelegate();
        pf::Application::shared().setDelegate(delegate);
        config = AppConfig::create();
        config->baseUUID.set("0123ABCD-4567-89EF-0123-456789ABCDEF");
        commonAppDelegate::setConfig(config);
        RoomConnections::install();
        // The sign-in's offline engine stays idle: the offline room's tests look at it.
        OffLineEngineWorkSeam::withoutWorkForTesting(true);
        hub = CalendarDataManager::create();
        commonAppDelegate::setCalDataManger(hub);
        record = hub->configDefine;
        commonAppDelegate::setConfigDefine(record);
        auto& center = pf::NotificationCenter::defaultCenter();
        loginEnds = pf::ScopedObserver(center, center.addObserver(std::string(StorageServiceLogic::kLoginEnd),
                                                                  [this](const pf::Notification&) { ++loginEndCount; }));
    }

    void TearDown() override {
        // The login screen sends a waiting push-token removal on a background queue: let it
        // end before the sandbox and the process's statics go.
        pf::resetDispatchForTesting();
        loginEnds.reset();
        if (delegate) delegate->window.reset();
        window.reset();
        QuorvaneAppDelegate::shared().resetForTesting();
        commonAppDelegate::setCalDataManger(nullptr);
        commonAppDelegate::setConfigDefine(nullptr);
        commonAppDelegate::setConfig(nullptr);
        commonAppDelegate::setSessionQueries({}, {});
        hub.reset();
        OffLineEngineWorkSeam::withoutWorkForTesting(false);
        pf::TimeZone::resetDefault();
        pf::Localization::clearTable();
        UiTest::TearDown();
    }

    // A key window showing `root` inside a navigation controller.
    void show(const std::shared_ptr<pf::ViewController>& root) {
        navigation = QVNavigationController::create(root);
        window = std::make_shared<pf::Window>();
        delegate->window = window;
        pf::Application::shared().setDelegate(delegate);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        driver = pf::Driver(window);
        driver.settle();
    }

    // Writes the window as "<name>.png" into the screenshot folder.
    void snapshot(const std::string& name) {
        driver.settle();
        ASSERT_TRUE(pf::FileUtil::createDirectories(screenshotFolder()));
        pf::Error error;
        ASSERT_TRUE(pf::Renderer::writePNG(*window, screenshotFolder() + "/" + name + ".png", 2, &error)) << error.message;
    }

    std::string alertTitle() const { return qvtest::visibleAlertTitle(driver); }
    std::string alertMessage() const { return qvtest::visibleAlertMessage(driver); }

    pf::TemporarySandbox sandbox_;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<CalendarDataManager> hub;
    std::shared_ptr<ConfigInfo> record;
    std::shared_ptr<QVNavigationController> navigation;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<pf::ApplicationDelegate> delegate;
    pf::Driver driver;
    pf::ScopedObserver loginEnds;
    int loginEndCount = 0;  // "LOGIN_END" posts seen
};

}  // namespace qv::test
