#include "common/AlertQueue.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/SystemHelpers.h"
#include "common/commonAppDelegate.h"

#include "platform/foundation/Localization.h"
#include "platform/net/Reachability.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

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
        qv::AlertQueue::resetForTesting();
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

// Alerts raised in one turn, from the main thread and from others, reach the person one at a
// time in the order raised: an alert never covers another. A follow-up raised by an answer
// comes after those already waiting; an alert a caller dismisses before its turn never shows.
TEST_F(TopScreen, AlertsRaisedTogetherReachThePersonInOrder) {
    makeWindow();
    pf::Driver driver(commonAppDelegate::window());
    std::vector<std::string> answered;
    const auto ask = [&answered](const std::string& title, std::function<void()> then = {}) {
        return qv::AlertView::alertWithTitle(title, "", "yes", [&answered, title, then] {
            answered.push_back(title);
            if (then) then();
        }, "no", {});
    };
    ask("first", [&] { ask("follow-up"); });
    std::thread other([] { qv::AlertView::alertWithTitle("from a worker"); });
    other.join();
    const auto withdrawn = ask("withdrawn");
    ask("second");
    withdrawn->dismissViewControllerAnimated(false);
    driver.settle();

    std::vector<std::string> seen;
    while (const auto alert = driver.visibleAlert()) {
        seen.push_back(alert->title());
        ASSERT_TRUE(driver.tapAlertAction(alert->actions().size() > 1 ? "yes" : alert->actions()[0]->title()))
            << driver.lastError();
        driver.settle();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "from a worker", "follow-up"}))
        << "the worker's alert arrives through the main queue, after what this turn raised";
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "second", "follow-up"}));
    EXPECT_EQ(navigation_->waitingPresentationCount(), 0u);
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
