// The login-screen stretch: the session hub and the command service are built as start-up
// builds them, and the driver types the demo account into the login screen and taps the
// login button, as a person would; each step prints its result, and the screens are drawn
// into the "sign-in" folder of the output folder.
#include "app/road/Road.h"

#include "app/CubeMenuViewController.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "screens/QVNavigationController.h"
#include "signin/LoginViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Driver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace qv::road {

namespace {

struct LoginRun {
    std::shared_ptr<pf::ApplicationDelegate> delegate = std::make_shared<pf::ApplicationDelegate>();
    std::shared_ptr<LoginViewController> screen = LoginViewController::create();
    std::shared_ptr<QVNavigationController> navigation = QVNavigationController::create(screen);
    pf::Driver driver;
    std::filesystem::path folder;

    void step(const char* what, bool done) {
        std::printf("login screen %-34s %s\n", what, done ? "done" : ("FAILED: " + driver.lastError()).c_str());
    }
    void draw(const char* name) {
        driver.settle();
        std::printf("login screen %-34s %s\n", (std::string("drawn ") + name).c_str(),
                    drawWindow(*delegate->window, folder, name).shown.c_str());
    }
    void type(const std::shared_ptr<pf::TextField>& field, const std::string& text, const char* what) {
        const bool done = driver.tap(field) && driver.typeText(text);
        step(what, done);
    }
};

}  // namespace

bool signInOnLoginScreen(const Context& context) {
    auto hub = CalendarDataManager::create();
    replaceHub(hub);
    commonAppDelegate::setConfigDefine(hub->configDefine);
    connectToServer(*hub, context);
    installCommandService(*hub);
    hub->configDefine->deviceID.set(demoValue("deviceID"));
    // The last session was signed out: the screen waits for the person instead of signing in
    // with what an earlier stretch stored.
    hub->configDefine->lastSessionSignOut = true;

    LoginRun run;
    run.folder = stretchFolder(context, "sign-in");
    run.delegate->window = std::make_shared<pf::Window>();
    run.delegate->window->setRootViewController(run.navigation);
    run.delegate->window->makeKeyAndVisible();
    pf::Application::shared().setDelegate(run.delegate);
    run.driver = pf::Driver(run.delegate->window);
    run.draw("login-empty");

    run.type(run.screen->compField(), demoValue("companyCode"), "type the company code");
    run.type(run.screen->userField(), demoValue("userName"), "type the user ID");
    run.type(run.screen->passwordField(), demoValue("userPass"), "type the password");
    run.step("tap the background (keyboard away)", run.driver.tapAt({180, 100}));
    run.draw("login-filled");
    run.step("tap the login button", run.driver.tap("button_user_login"));

    const bool inMenu = std::dynamic_pointer_cast<CubeMenuViewController>(run.navigation->topViewController()) != nullptr;
    std::printf("login screen login status %lld, signed in as \"%s\", main menu %s\n",
                static_cast<long long>(hub->loginStatus()), hub->configDefine->fullName.get().c_str(),
                inMenu ? "shown" : "NOT shown");
    run.draw(inMenu ? "main-menu" : "login-failed");
    // The sign-in started the offline update check; the stretches after this one find it ended.
    std::string check;
    const bool checked = inMenu && offlineCheckEnded(kOfflineCheckSeconds, check);
    std::printf("login screen %-34s %s\n", "offline check after the sign-in", checked ? check.c_str() : ("NOT ended: " + check).c_str());

    removeCommandService(*hub);
    return inMenu && checked;
}

}  // namespace qv::road
