#include "common/QVCommon.h"
#include "common/SystemHelpers.h"
#include "common/commonAppDelegate.h"

#include "platform/foundation/Localization.h"
#include "platform/net/Reachability.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using qv::QVCommon;
using qv::commonAppDelegate;

class TopScreen : public ::testing::Test {
protected:
    void SetUp() override { pf::Application::shared().reset(); }
    void TearDown() override {
        commonAppDelegate::setNetworkReachability(nullptr);
        pf::Reachability::clearForcedStatus();
        pf::Localization::clearTable();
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
    // Joined before anything is checked: the call has wholly returned, and the main loop has
    // not turned since, so the alert can only be waiting on the main queue.
    std::thread other([&alert] { QVCommon::showAlertController(alert); });
    other.join();
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return navigation_->presentedViewController() == alert; }, 10));
}

TEST_F(TopScreen, NetworkErrorAlertOnlyWithoutNetwork) {
    makeWindow();
    pf::Localization::setTable({{"Network Error", "Netzwerkfehler"}, {"alert_ok", "OK"}});

    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    EXPECT_TRUE(qv::showNetworkErrorAlert());
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);

    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    EXPECT_FALSE(qv::showNetworkErrorAlert());
    const auto alert = std::dynamic_pointer_cast<pf::AlertController>(navigation_->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Netzwerkfehler");
    EXPECT_EQ(alert->message(), "Can't connect to network.");  // no entry: the key is its own text
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), pf::AlertActionStyle::Cancel);
    EXPECT_TRUE(alert->tapAction("OK"));
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return navigation_->presentedViewController() == nullptr; }, 10));

    // The shell's answer (the storage client's network status) takes over from the platform's.
    commonAppDelegate::setNetworkReachability([] { return true; });
    EXPECT_TRUE(qv::showNetworkErrorAlert());
}

}  // namespace
