// How often a launch waits for the disk: a launch signed in on the login screen to the main
// menu writes the preferences, the user record and the keychain once per change that must
// last, and syncs only what must survive a power cut.
#include "LaunchedAppTest.h"

#include "app/CubeMenuViewController.h"
#include "support/FileSystemRecorder.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class LaunchSyncsTest : public LaunchedAppTest {
protected:
    bool menuShown() const { return navigation() && navigation()->topIs<CubeMenuViewController>(); }
};

TEST_F(LaunchSyncsTest, ALaunchSignedInToTheMainMenuMakesAtMostTenSyncs) {
    qvtest::FileSystemRecorder recorder;
    launch();
    ASSERT_EQ(driver.visibleAlert(), nullptr) << alertTitle();
    signInOnLoginScreen();
    ASSERT_TRUE(menuShown());
    std::printf("a launch to the main menu made %d syncs\n", recorder.syncs());
    EXPECT_LE(recorder.syncs(), 10) << recorder.describeSyncs();
}

}  // namespace
}  // namespace qv::test
