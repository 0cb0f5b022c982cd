#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"

#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using qv::QVCommon;
using qv::commonAppDelegate;

class TopScreen : public ::testing::Test {
protected:
    void SetUp() override { pf::Application::shared().reset(); }
    void TearDown() override {
        pf::resetDispatchForTesting();
        pf::Application::shared().reset();
    }

    // A window whose root is a navigation controller with a second screen pushed.
    void makeWindow() {
        auto delegate = std::make_shared<pf::ApplicationDelegate>();
        delegate->window = std::make_shared<pf::Window>();
        navigation_ = std::make_shared<pf::NavigationController>(std::make_shared<pf::ViewController>());
        navigation_->pushViewController(std::make_shared<pf::ViewController>(), false);
        delegate->window->setRootViewController(navigation_);
        delegate->window->makeKeyAndVisible();
        pf::Application::shared().setDelegate(delegate);
    }

    static std::shared_ptr<pf::AlertController> newAlert() {
        return pf::AlertController::alertControllerWithTitle("t", "m", pf::AlertControllerStyle::Alert);
    }

    std::shared_ptr<pf::NavigationController> navigation_;
};

TEST_F(TopScreen, NothingWithoutWindowOrRoot) {
    EXPECT_EQ(QVCommon::getAppCurrentTopViewController(), nullptr);
    EXPECT_EQ(commonAppDelegate::rootViewWindow(), nullptr);
    QVCommon::showAlertController(newAlert());  // shows nothing, and does not fail

    auto delegate = std::make_shared<pf::ApplicationDelegate>();
    delegate->window = std::make_shared<pf::Window>();
    pf::Application::shared().setDelegate(delegate);
    EXPECT_EQ(QVCommon::getAppCurrentTopViewController(), nullptr);
    EXPECT_EQ(commonAppDelegate::rootViewWindow(), nullptr);
}

TEST_F(TopScreen, FollowsPresentedControllersButNotNavigationStacks) {
    makeWindow();
    EXPECT_EQ(commonAppDelegate::rootViewWindow(), navigation_->view());
    EXPECT_EQ(QVCommon::getAppCurrentTopViewController(), navigation_);

    auto presented = std::make_shared<pf::ViewController>();
    navigation_->presentViewController(presented, false);
    ASSERT_EQ(QVCommon::getAppCurrentTopViewController(), presented);

    const auto alert = newAlert();
    QVCommon::showAlertController(alert);
    EXPECT_EQ(presented->presentedViewController(), alert);
    EXPECT_EQ(QVCommon::getAppCurrentTopViewController(), alert);
}

TEST_F(TopScreen, FromAnotherThreadPresentsOnTheMainLoop) {
    makeWindow();
    const auto alert = newAlert();
    std::promise<void> handedOver;
    QVCommon::runInBackground([&] {
        QVCommon::showAlertController(alert);
        handedOver.set_value();
    });
    // The main loop does not turn while we wait: the background call must not present by itself.
    ASSERT_EQ(handedOver.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return navigation_->presentedViewController() == alert; }, 10));
}

}  // namespace
