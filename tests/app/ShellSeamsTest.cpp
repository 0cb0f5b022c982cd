/*
 * Checks the shell services that screens share: the nested activity overlay, the forced-logout
 * steps, push registration and pushing the menu onto a navigation stack. The overlay and the
 * delegate keep process-wide state, so the fixture resets the shared delegate before and after
 * each test. The exact counts and titles expected below depend on starting from that clean state.
 */
#include "app/ActivityOverlay.h"
#include "app/CubeMenuViewController.h"
#include "app/QVNavigationController.h"
#include "app/QuorvaneAppDelegate.h"

#include "support/UiTest.h"

#include "platform/ui/Application.h"

#include <string>
#include <vector>

namespace {

class ShellSeamsTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        qv::QuorvaneAppDelegate::shared().resetForTesting();
    }
    void TearDown() override {
        qv::QuorvaneAppDelegate::shared().resetForTesting();
        ScreenTest::TearDown();
    }
};

// Show and hide work as a counter. The depth here runs 1, 2, 1, 0, stays at 0 on the extra hide,
// then returns to 1.
TEST_F(ShellSeamsTest, NestedOverlayShowsNeedAsManyHides) {
    qv::ActivityOverlay::show("word_saving");
    qv::ActivityOverlay::show();
    EXPECT_TRUE(driver.isShowing("activity overlay"));
    qv::ActivityOverlay::hide();
    EXPECT_TRUE(driver.isShowing("activity overlay")) << "one level is still shown";
    qv::ActivityOverlay::hide();
    EXPECT_FALSE(driver.isShowing("activity overlay"));
    qv::ActivityOverlay::hide();  // an extra hide must not let the next show go unseen
    EXPECT_EQ(qv::ActivityOverlay::depth(), 0);
    qv::ActivityOverlay::show("word_password_changing");
    EXPECT_TRUE(driver.isShowing("activity overlay"));
    // The titles are a history that hiding does not shorten, and a show without a title is
    // recorded as "word_loading".
    EXPECT_EQ(qv::ActivityOverlay::shownTitles(),
              (std::vector<std::string>{"word_saving", "word_loading", "word_password_changing"}));
}

// Steps stay installed after a logout, so two calls run both steps twice, each time in the order
// they were added.
TEST_F(ShellSeamsTest, ForcedLogoutRunsInstalledStepsInOrderAndCounts) {
    auto& delegate = qv::QuorvaneAppDelegate::shared();
    std::vector<std::string> steps;
    delegate.addForceLogoutStep([&] { steps.push_back("close prompt"); });
    delegate.addForceLogoutStep([&] { steps.push_back("status 0"); });
    delegate.forceLogout();
    delegate.forceLogout();
    EXPECT_EQ(delegate.forceLogoutCalls(), 2);
    EXPECT_EQ(steps, (std::vector<std::string>{"close prompt", "status 0", "close prompt", "status 0"}));
}

TEST_F(ShellSeamsTest, PushRegistrationAsksTheApplication) {
    qv::QuorvaneAppDelegate::shared().registPushNotification();
    EXPECT_EQ(qv::QuorvaneAppDelegate::shared().pushRegistrations(), 1);
    EXPECT_TRUE(pf::Application::shared().isRegisteredForRemoteNotifications());
}

TEST_F(ShellSeamsTest, MenuPlaceholderIsPushedOverTheRoot) {
    auto navigation = qv::QVNavigationController::create(std::make_shared<qv::QVViewController>());
    window->setRootViewController(navigation);
    driver.settle();
    // Only the growth of this count is checked, so menus made earlier in the process do not
    // matter.
    const int before = qv::CubeMenuViewController::instancesMade();
    navigation->pushViewController(std::make_shared<qv::CubeMenuViewController>(), true);
    driver.settle();
    EXPECT_EQ(qv::CubeMenuViewController::instancesMade(), before + 1);
    EXPECT_NE(std::dynamic_pointer_cast<qv::CubeMenuViewController>(navigation->topViewController()), nullptr);
    EXPECT_EQ(qv::QVNavigationController::of(*navigation->topViewController()), navigation);
}

}  // namespace
