// The two background loops of a launched application, on the virtual clock: the automatic
// sign-in retried during offline work, and the offline read log sent while signed in.
#include "LaunchedAppTest.h"

#include "app/shell/BackgroundLoops.h"
#include "offline/OffLineLog.h"
#include "screens/QVViewController.h"
#include "signin/PasswordChangeDialog.h"
#include "signin/QVPasswordChange.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class BackgroundLoopsTest : public LaunchedAppTest {
protected:
    // The state a failed automatic sign-in leaves when offline work is allowed: status 1 with
    // the forced-login mark, the stored credentials, a screen other than the login screen on top
    // (a plain one: the main menu signs in by itself when it comes into view, which would blur
    // what the loop sends).
    void workOffline(const std::string& user, const std::string& password) {
        auto& record = *hub()->configDefine;
        record.companyCode.set("acme");
        record.userName.set(user);
        record.userPass.set(password);
        hub()->setLoginStatus(CalendarDataManager::kSignedIn);
        hub()->isForcedLogin = true;
        navigation()->pushViewController(std::make_shared<QVViewController>(), false);
        driver.settle();
    }
    // Moves the clock once every background thread that sleeps on it is asleep: the two
    // loops and the network-status watcher. A loop that just ran its pass must be asleep
    // again, or it would measure its next sleep from after the jump.
    static constexpr size_t kClockSleepers = 3;
    void pass(double seconds) {
        ASSERT_TRUE(clock_->waitForSleepers(kClockSleepers));
        clock_->advance(seconds);
    }
    // Waits in real time for work of the loops' threads (the clock stays).
    bool awaits(const std::function<bool()>& done) {
        return pf::RunLoop::main()->runUntil(done, 30, pf::RunLoop::VirtualTime::hold);
    }
};

TEST_F(BackgroundLoopsTest, OfflineWorkIsRetriedFiveSecondsAfterLaunchUntilASignInSucceeds) {
    launch();
    workOffline("ann", "secret1");
    pass(BackgroundLoops::kAutoLoginSeconds - 0.5);
    EXPECT_EQ(signInRequests(), 0) << "nothing before 5 s";
    pass(0.5);
    ASSERT_TRUE(awaits([&] { return !hub()->isForcedLogin; })) << "back online";
    EXPECT_EQ(signInRequests(), 1);
    pass(BackgroundLoops::kAutoLoginSeconds);
    EXPECT_EQ(signInRequests(), 1) << "success silences the loop";
}

// Each state is set before the clock first moves: a loop pass woken by one jump runs beside
// the test, so changing the screens between two jumps would race it.
TEST_F(BackgroundLoopsTest, NoRetryUnderTheLoginScreen) {
    launch();
    workOffline("ann", "secret1");
    navigation()->popToRootViewControllerAnimated(false);
    pass(BackgroundLoops::kAutoLoginSeconds);
    pass(BackgroundLoops::kAutoLoginSeconds);
    EXPECT_EQ(signInRequests(), 0) << "the login screen is on top";
    EXPECT_TRUE(hub()->isForcedLogin);
}

TEST_F(BackgroundLoopsTest, NoRetryWhileThePasswordPromptIsOpen) {
    launch();
    workOffline("ann", "secret1");
    delegate->passwordChange()->isPasswordChanging = true;
    pass(BackgroundLoops::kAutoLoginSeconds);
    pass(BackgroundLoops::kAutoLoginSeconds);
    EXPECT_EQ(signInRequests(), 0) << "the password prompt is open";
    EXPECT_TRUE(hub()->isForcedLogin);
}

TEST_F(BackgroundLoopsTest, AnExpiredPasswordOpensThePromptOnce) {
    launch();
    workOffline("eve", "oldpass");
    pass(BackgroundLoops::kAutoLoginSeconds);
    ASSERT_TRUE(awaits([&] { return driver.findByTag(PasswordChangeDialog::kPasswordDialogTag) != nullptr; }));
    EXPECT_EQ(signInRequests(), 1);
    EXPECT_TRUE(delegate->passwordChange()->isPasswordChanging);
    pass(BackgroundLoops::kAutoLoginSeconds);
    EXPECT_EQ(signInRequests(), 1) << "no retry while the prompt is open";
    EXPECT_EQ(driver.findAll([](const pf::View& view) { return view.tag() == PasswordChangeDialog::kPasswordDialogTag; }).size(),
              1U);
}

TEST_F(BackgroundLoopsTest, TheReadLogIsSentEveryThirtySecondsWhileSignedIn) {
    launch();
    const auto log = hub()->offlineLog;
    pass(BackgroundLoops::kLogUploadSeconds);
    EXPECT_EQ(log->uploadLogicCalls(), 0) << "nobody is signed in";
    hub()->setLoginStatus(CalendarDataManager::kSignedIn);
    // Period after period until the log was sent twice (the loop may be between its pass
    // and its next sleep when a period ends).
    EXPECT_TRUE(awaits([&] {
        if (log->uploadLogicCalls() >= 2) return true;
        clock_->advance(BackgroundLoops::kLogUploadSeconds);
        return false;
    }));
}

}  // namespace
}  // namespace qv::test
