#pragma once
// Screens opened against the in-process emulator: the facade fixture with the application
// delegate serving the key window, whose root is a navigation controller over a plain first
// screen titled "home", so that the open dispatcher pushes screens as it does in the
// application.

#include "support/FacadeEmulatorTest.h"

#include "platform/ui/NavigationController.h"

#include <memory>

namespace qv::test {

class NavigationEmulatorTest : public FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        application = QuorvaneAppDelegate::sharedAppDelegate();
        application->window = window;
        pf::Application::shared().setDelegate(application);
        home = std::make_shared<pf::ViewController>();
        home->setTitle("home");
        navigation = std::make_shared<pf::NavigationController>(home);
        window->setRootViewController(navigation);
        driver.settle();
    }
    void TearDown() override {
        pf::Application::shared().setDelegate(delegate);
        application->window = nullptr;
        FacadeEmulatorTest::TearDown();
    }

    std::shared_ptr<QuorvaneAppDelegate> application;
    std::shared_ptr<pf::ViewController> home;
    std::shared_ptr<pf::NavigationController> navigation;
};

}  // namespace qv::test
