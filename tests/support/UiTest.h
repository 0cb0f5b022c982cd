#pragma once
// A test fixture for screens: a virtual clock, and the shared screen state (application,
// screen, keyboard, animations, main loop) reset before and after each test.

#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"
#include "platform/time/VirtualClock.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/OtherApplications.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/Driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qvtest {

inline void resetScreenState() {
    if (auto responder = pf::View::currentFirstResponder()) responder->endEditing(true);
    pf::Application::shared().reset();
    pf::Screen::main().reset();
    pf::Device::current().reset();
    pf::Keyboard::reset();
    pf::OtherApplications::reset();
    pf::Animation::clearRecords();
    pf::RunLoop::main()->resetForTesting();
}

// Title and message of the alert a person sees, or "(no alert)".
inline std::string visibleAlertTitle(const pf::Driver& driver) {
    auto alert = driver.visibleAlert();
    return alert ? alert->title() : std::string("(no alert)");
}
inline std::string visibleAlertMessage(const pf::Driver& driver) {
    auto alert = driver.visibleAlert();
    return alert ? alert->message() : std::string("(no alert)");
}

class UiTest : public ::testing::Test {
protected:
    UiTest() : clock_(std::make_shared<pf::VirtualClock>()), clockOverride_(clock_) {}
    void SetUp() override { resetScreenState(); }
    void TearDown() override { resetScreenState(); }

    std::shared_ptr<pf::VirtualClock> clock_;
    pf::ScopedClockOverride clockOverride_;
};

// A key window showing a plain root controller, and a driver for it.
class ScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = std::make_shared<pf::ViewController>();
        window = std::make_shared<pf::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::Window> window;
    pf::Driver driver;
};

}  // namespace qvtest
