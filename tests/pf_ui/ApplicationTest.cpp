/*
 * Drives the shared application object as the system would and watches three outlets: the
 * delegate's call list, the notification centre and the values the application reports. Life-cycle
 * changes reach the delegate and observers in one fixed order, and repeated requests add nothing.
 * Other tests cover outside URLs, screen-dependent values, colours resolved up the view tree,
 * scroll view zooming, and time and locale notifications. Application, Screen, TimeZone and Locale
 * are shared state, so a change made early in a test shapes every later check in it.
 */
#include "support/UiTest.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

namespace {

using pf::Application;
using pf::ApplicationState;

// Logs each callback as a short string, so that one comparison checks both which calls came and
// their order. The device token is kept apart because it is raw bytes.
class Delegate : public pf::ApplicationDelegate {
public:
    std::vector<std::string> calls;
    pf::Bytes token;
    bool didFinishLaunchingWithOptions(Application&, const pf::Value& options) override {
        // The launch entry includes the mode option, which proves that the options given to launch
        // arrive at the delegate.
        calls.push_back("launch " + options.get("mode").toString());
        return true;
    }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    bool openURL(Application&, const std::string& url, const pf::Value&) override {
        calls.push_back("open " + url);
        return true;
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const pf::Bytes& bytes) override { token = bytes; }
};

using ApplicationTest = qvtest::UiTest;

TEST_F(ApplicationTest, LifeCycleCallsTheDelegateAndPosts) {
    auto delegate = std::make_shared<Delegate>();
    auto& app = Application::shared();
    app.setDelegate(delegate);
    std::vector<std::string> posted;
    pf::ScopedObserver observer(pf::NotificationCenter::defaultCenter(),
                                pf::NotificationCenter::defaultCenter().addObserver("", [&](const pf::Notification& n) {
                                    // Comparing addresses keeps just the notifications whose
                                    // object is this application, so posts by other objects cannot
                                    // upset the expected list.
                                    if (n.object == &app) posted.push_back(n.name);
                                }));
    EXPECT_TRUE(app.launch(pf::Value::dictionary({{"mode", "push"}})));
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    app.enterBackground();
    app.enterBackground();  // no second transition
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.enterForeground();
    // Going to the background resigns first, and coming back enters the foreground before becoming
    // active. The doubled enterBackground shows up as one resign and background pair.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch push", "active", "resign", "background", "foreground", "active"}));
    // Six notifications match the six delegate calls above, in the same order, from launch to the
    // second activation.
    EXPECT_EQ(posted, (std::vector<std::string>{
                          "UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
                          "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
                          "UIApplicationWillEnterForegroundNotification", "UIApplicationDidBecomeActiveNotification"}));

    EXPECT_TRUE(app.handleOpenURL("quorvane://open"));
    EXPECT_EQ(delegate->calls.back(), "open quorvane://open");
    app.registerForRemoteNotifications();
    app.deliverDeviceToken({1, 2, 3});
    EXPECT_EQ(delegate->token, (pf::Bytes{1, 2, 3}));
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
}

TEST_F(ApplicationTest, OutsideUrlsAreRecordedNotOpened) {
    auto& app = Application::shared();
    EXPECT_TRUE(app.openURL("tel://0312345678"));
    // The scheme is matched without regard to case. Asking whether a URL can be opened leaves no
    // entry in openedURLs.
    EXPECT_TRUE(app.canOpenURL("HTTPS://example.invalid/help"));
    // A refused URL returns false but is still recorded, so openedURLs lists what was asked for
    // and not what succeeded.
    EXPECT_FALSE(app.openURL("itms-apps://app"));
    EXPECT_FALSE(app.canOpenURL("no scheme"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"tel://0312345678", "itms-apps://app"}));
    // A negative badge number is stored as 0.
    app.setApplicationIconBadgeNumber(-3);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

TEST_F(ApplicationTest, ScreenSizeStatusBarAndAppearance) {
    auto& screen = pf::Screen::main();
    EXPECT_EQ(screen.bounds(), pf::Rect(0, 0, 375, 667));
    EXPECT_EQ(Application::shared().statusBarFrame().height(), 20);
    screen.setPortraitSize({375, 812});
    // The status bar height follows the screen size: 20 at 375 by 667, and 44 once the portrait
    // size is 375 by 812. It is read afresh, with no relaunch in between.
    EXPECT_EQ(Application::shared().statusBarFrame().height(), 44);

    // Holds two values, black for light appearance and white for dark. Which one a view gets
    // depends on the appearance it resolves at the time of the call.
    const pf::Color ink(pf::Rgba{0, 0, 0, 1}, pf::Rgba{1, 1, 1, 1});
    auto root = std::make_shared<pf::View>();
    auto label = std::make_shared<pf::Label>();
    root->addSubview(label);
    EXPECT_EQ(label->resolvedColor(ink), (pf::Rgba{0, 0, 0, 1}));
    screen.setAppearance(pf::Appearance::Dark);
    EXPECT_EQ(label->resolvedColor(ink), (pf::Rgba{1, 1, 1, 1}));
    // The override is set on the parent, yet the label resolves to Light: the nearest setting up
    // the view tree wins over the screen's Dark.
    root->setOverrideAppearance(pf::Appearance::Light);
    EXPECT_EQ(label->resolvedAppearance(), pf::Appearance::Light);
}

TEST_F(ApplicationTest, ScrollViewZoomsWithinItsRange) {
    class Zoom : public pf::ScrollViewDelegate {
    public:
        // The page starts at the scroll view's own size, 100 by 200, so that a scale of 1 fills it
        // exactly and scaled sizes are easy to check.
        std::shared_ptr<pf::View> page = std::make_shared<pf::View>(pf::Rect(0, 0, 100, 200));
        std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView&) override { return page; }
        void scrollViewDidEndZooming(pf::ScrollView&, pf::View*, double scale) override { ended.push_back(scale); }
        std::vector<double> ended;
    };
    auto zoom = std::make_shared<Zoom>();
    auto holder = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, 100, 200));
    pf::ScrollView& scroller = *holder;
    scroller.setDelegate(zoom);
    scroller.addSubview(zoom->page);
    scroller.setMinimumZoomScale(1);
    scroller.setMaximumZoomScale(2.4);
    // The request for 3 is limited to the maximum of 2.4. The page then measures 100 * 2.4 = 240
    // by 200 * 2.4 = 480, and the content size matches it.
    scroller.setZoomScale(3, true);
    EXPECT_EQ(scroller.zoomScale(), 2.4);
    EXPECT_EQ(scroller.contentSize(), (pf::Size{240, 480}));
    EXPECT_EQ(zoom->page->frame(), pf::Rect(0, 0, 240, 480));
    // The scale and frames change inside the call, but the end of an animated zoom is reported on
    // the next run loop turn.
    EXPECT_TRUE(zoom->ended.empty());
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(zoom->ended, (std::vector<double>{2.4}));
    // The rectangle is in the page's unscaled coordinates. It is 50 wide in a view 100 wide, which
    // gives a scale of 2, and its origin (50, 100) lands at offset (100, 200). The earlier 2.4
    // plays no part in the result.
    scroller.zoomToRect(pf::Rect(50, 100, 50, 100), false);
    EXPECT_EQ(scroller.zoomScale(), 2);
    EXPECT_EQ(scroller.contentOffset(), (pf::Point{100, 200}));
}

}  // namespace

namespace {

// Midnight on the clock and a new device zone are significant time changes; a test waiting
// idle is never pulled to midnight; a locale change is posted once, with the new identifier.
TEST_F(ApplicationTest, SignificantTimeAndLocaleChangesArePosted) {
    ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo"));
    // Starting at 09:00 leaves 15 hours to midnight, which is where the advance below gets its
    // number.
    clock_->set(1767225600.0);  // 2026-01-01 09:00 in Tokyo
    auto& center = pf::NotificationCenter::defaultCenter();
    int significant = 0;
    std::vector<std::string> locales;
    pf::ScopedObserver time(center, center.addObserver(std::string(pf::kApplicationSignificantTimeChangeNotification),
                                                       [&](const pf::Notification&) { ++significant; }));
    pf::ScopedObserver locale(center, center.addObserver(std::string(pf::kCurrentLocaleDidChangeNotification),
                                                         [&](const pf::Notification&) {
                                                             locales.push_back(pf::Locale::currentIdentifier());
                                                         }));
    Application::shared().becomeActive();

    // The condition is never true, so the wait runs out and returns false. This stands for a test
    // that idles while nothing is due soon.
    EXPECT_FALSE(pf::RunLoop::main()->runUntil([] { return false; }, 0.05));
    EXPECT_EQ(clock_->now(), 1767225600.0) << "the midnight watch does not move an idle test's clock";
    // 15 * 3600 - 1 = 53999 seconds brings Tokyo to 23:59:59, one second short, and nothing may be
    // posted yet.
    clock_->advance(15 * 3600 - 1);
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(significant, 0);
    clock_->advance(1);
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(significant, 1) << "midnight";
    // One full day further is again exactly midnight, so the watch has to renew itself after it
    // fires.
    clock_->advance(24 * 3600);
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(significant, 2) << "the next midnight";

    ASSERT_TRUE(pf::TimeZone::setDefault("Europe/Paris"));
    // The zone change is posted inside setDefault: no run loop turn is needed before the count
    // moves.
    EXPECT_EQ(significant, 3) << "a new zone";
    ASSERT_TRUE(pf::TimeZone::setDefault("Europe/Paris"));
    EXPECT_EQ(significant, 3) << "the same zone";

    pf::Locale::setCurrentIdentifier("en_GB");
    pf::Locale::setCurrentIdentifier("en_GB");
    pf::Locale::setCurrentIdentifier("ja_JP");
    // The repeated en_GB posts nothing. Each entry is read from Locale inside the callback, so the
    // new identifier is already in force when observers run.
    EXPECT_EQ(locales, (std::vector<std::string>{"en_GB", "ja_JP"}));
    pf::Locale::setCurrentIdentifier("");
    // The default zone is static state that would outlive this test, so it is put back at the end.
    pf::TimeZone::resetDefault();
}

}  // namespace
