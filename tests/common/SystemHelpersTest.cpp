/*
 * Checks the helpers that depend on the system version, the screen size, the bundle version and
 * the light or dark appearance. Each test first sets the simulated device, screen or bundle and
 * then asks the helper, which reads that shared state at the moment of the call. The settings
 * belong to the whole process, so they have to be undone for the tests that follow.
 */
#include "common/QVCommon.h"
#include "common/SystemHelpers.h"
#include "common/commonAppDelegate.h"

#include "platform/foundation/Bundle.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace qv;

// Resets the device and the screen after each test, even when a check has failed. The bundle is
// not covered here.
class SystemHelpers : public ::testing::Test {
protected:
    void TearDown() override {
        pf::Device::current().reset();
        pf::Screen::main().reset();
    }
};

TEST_F(SystemHelpers, SystemVersionAndStatusBarOffset) {
    pf::Device::current().setSystemVersion("13.4.1");
    // The version is read as major and minor number, so the patch part of "13.4.1" is dropped.
    EXPECT_FLOAT_EQ(systemVersionNumber(), 13.4f);
    EXPECT_EQ(legacyStatusBarOffset(), 0);
    pf::Device::current().setSystemVersion("7.0");
    EXPECT_EQ(legacyStatusBarOffset(), 0);
    pf::Device::current().setSystemVersion("6.1");
    // Below version 7 the offset is 20 points. From 7.0 on it is 0.
    EXPECT_EQ(legacyStatusBarOffset(), 20);
}

TEST_F(SystemHelpers, ScreenSizeTests) {
    struct Case {
        double width, height;
        bool shortScreen, iphoneX;
    };
    // The two sizes next to the matches mark the limits: a height of 568 is no longer short, and
    // 414 x 896 does not count although it is larger than 375 x 812.
    const Case cases[] = {
        {320, 480, true, false}, {320, 568, false, false}, {375, 812, false, true}, {414, 896, false, false}};
    for (const Case& c : cases) {
        pf::Screen::main().setPortraitSize({c.width, c.height});
        EXPECT_EQ(isShortScreen(), c.shortScreen) << c.width << "x" << c.height;
        EXPECT_EQ(QVCommon::isIphoneXOverScreenSize(), c.iphoneX) << c.width << "x" << c.height;
    }
    pf::Screen::main().setPortraitSize({375, 812});
    // Turning the device must not change the answer, although width and height swap in landscape.
    pf::Screen::main().setOrientation(pf::InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(QVCommon::isIphoneXOverScreenSize());
    EXPECT_FALSE(QVCommon::isQVisMacOSX());
}

TEST_F(SystemHelpers, ReleaseCandidateBuildFromBundleVersion) {
    pf::Bundle& bundle = pf::Bundle::main();
    // Saved here and put back in the last line. The checks between are EXPECT and not ASSERT, so a
    // failure does not skip the restoring.
    const pf::Value previous = bundle.objectForInfoDictionaryKey("CFBundleVersion");
    bundle.setInfo("CFBundleVersion", "2.1.0_RC3");
    EXPECT_TRUE(isReleaseCandidateBuild());
    bundle.setInfo("CFBundleVersion", "2.1.0");
    EXPECT_FALSE(isReleaseCandidateBuild());
    // The match is case-sensitive: "_rc3" is not taken for a release candidate, while "_RC3" is.
    bundle.setInfo("CFBundleVersion", "2.1.0_rc3");
    EXPECT_FALSE(isReleaseCandidateBuild());
    bundle.setInfo("CFBundleVersion", previous);
}

TEST_F(SystemHelpers, RunInBackgroundQueueLeavesTheMainThread) {
    // 0 means that the block has not run yet, 1 the main thread and 2 another one. One atomic
    // value thus tells both that it ran and where.
    std::atomic<int> where{0};
    runInBackgroundQueue([&where] { where = pf::RunLoop::isMainThread() ? 1 : 2; });
    // Waits while turning the main loop, so a block wrongly sent to the main thread would still
    // run and show up as 1 instead of a timeout.
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&where] { return where != 0; }, 10));
    EXPECT_EQ(where, 2);
}

TEST_F(SystemHelpers, ColoursFollowAppearanceFromSystem13) {
    pf::Device::current().setSystemVersion("16.0");
    const pf::Color toolBar = QVCommon::getToolBarColor();
    EXPECT_FLOAT_EQ(toolBar.resolved(pf::Appearance::Light).r, 239.0f / 255.0f);
    // Light and dark are checked on different channels, red at 239 and blue at 53, both scaled
    // from 0-255 to 0-1.
    EXPECT_FLOAT_EQ(toolBar.resolved(pf::Appearance::Dark).b, 53.0f / 255.0f);
    EXPECT_EQ(QVCommon::dynamicBlackColor().resolved(pf::Appearance::Dark), (pf::Rgba{1, 1, 1, 1}));
    EXPECT_EQ(QVCommon::dynamicWhiteColor().resolved(pf::Appearance::Dark), (pf::Rgba{0, 0, 0, 1}));

    // The dark alpha is the light one whatever the caller passes.
    const pf::Color mixed = QVCommon::createiOS13UIColorlightR(10, 20, 30, 0.5, 40, 50, 60, 1);
    // The call passes 1 as the dark alpha, yet the result is 0.5, the light one.
    EXPECT_EQ(mixed.resolved(pf::Appearance::Dark).a, 0.5);
    EXPECT_FLOAT_EQ(mixed.resolved(pf::Appearance::Dark).g, 50.0f / 255.0f);

    pf::Device::current().setSystemVersion("12.4");
    const pf::Color old = QVCommon::createiOS13UIColorlightR(10, 20, 30, 0.5, 40, 50, 60, 1);
    // Before version 13 the dark values are dropped, so both appearances resolve to the light
    // colour.
    EXPECT_EQ(old.resolved(pf::Appearance::Dark), old.resolved(pf::Appearance::Light));

    EXPECT_FLOAT_EQ(themeBlueColor().light.g, 135.0f / 255.0f);
    // A fixed colour without a dark variant, so the theme blue stays the same in both appearances.
    EXPECT_FALSE(themeBlueColor().dark.has_value());
    EXPECT_EQ(QVCommon::getTodayCellBgColor().light.a, 0.5);
    EXPECT_FLOAT_EQ(QVCommon::getSplitLineColor().light.g, 149.0f / 255.0f);
}

// Needs no fixture, but relies on nothing having been registered earlier in the process. Callers
// must be ready for null from these accessors.
TEST(commonAppDelegate, AccessorsAnswerNoneUntilSet) {
    EXPECT_FALSE(commonAppDelegate::isIPad());
    EXPECT_EQ(commonAppDelegate::cloudSrv(), nullptr);
    EXPECT_EQ(commonAppDelegate::settings(), nullptr);
    EXPECT_EQ(commonAppDelegate::configDefine(), nullptr);
}

}  // namespace
