#pragma once
// Fixture of the shell's session services: a session on an in-process emulator (see
// EmulatorSessionTest) with a key window whose root navigation shows the login screen and,
// pushed on it, the main menu, as after a sign-in.

#include "support/EmulatorSessionSupport.h"

#include "app/CubeMenuViewController.h"
#include "app/QuorvaneAppDelegate.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Window.h"
#include "screens/QVNavigationController.h"
#include "signin/LoginViewController.h"
#include "support/UiTest.h"

#include <memory>
#include <string>

namespace qv::test {

class ShellSessionTest : public EmulatorSessionTest {
protected:
    void SetUp() override {
        EmulatorSessionTest::SetUp();
        QuorvaneAppDelegate::shared().resetForTesting();
    }

    void TearDown() override {
        window.reset();
        navigation.reset();
        QuorvaneAppDelegate::shared().resetForTesting();
        EmulatorSessionTest::TearDown();
    }

    // The login screen at the root, the main menu on top.
    void showMainMenu() {
        navigation = QVNavigationController::create(LoginViewController::create());
        window = std::make_shared<pf::Window>();
        auto appDelegate = std::make_shared<pf::ApplicationDelegate>();
        appDelegate->window = window;
        pf::Application::shared().setDelegate(appDelegate);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        navigation->pushViewController(std::make_shared<CubeMenuViewController>(), false);
        driver = pf::Driver(window);
        driver.settle();
    }

    bool loginScreenOnTop() const {
        return dynamic_cast<LoginViewController*>(navigation->topViewController().get()) != nullptr;
    }

    std::string alertTitle() const { return qvtest::visibleAlertTitle(driver); }
    std::string alertMessage() const { return qvtest::visibleAlertMessage(driver); }

    // The emulator's answers to requests whose target starts with the text.
    int requestsTo(const std::string& method, const std::string& targetStart) const {
        int found = 0;
        for (const auto& request : server->recorder().requests()) {
            if (request.method == method && request.target.rfind(targetStart, 0) == 0) ++found;
        }
        return found;
    }

    std::shared_ptr<QVNavigationController> navigation;
    std::shared_ptr<pf::Window> window;
    pf::Driver driver;
};

}  // namespace qv::test
