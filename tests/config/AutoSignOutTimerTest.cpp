/*
 * Checks the countdown that signs an idle user out, by posting the notifications the timer listens
 * to and counting the sign-out notifications it posts back. The server's policy switches the
 * function on and sets the period, finished requests restart the count, and ticks of the main loop
 * run it down. A virtual clock makes ten minutes pass at once and the tick counts exact. The
 * deadline is also stored, so the tests compare the live count with a record read back from
 * storage. The count can be changed from other threads, which the last test exercises.
 */
#include "config/AutoSignOutTimer.h"

#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "platform/foundation/NumberText.h"
#include "support/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using qv::AutoSignOutTimer;

class AutoSignOut : public qv::test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Counting starts before the timer exists, so a post made during its creation would be
        // counted too.
        countPosts(std::string(AutoSignOutTimer::kAutoSignOutTimeOver));
        // The timer asks for the login status through this callback, so a test changes it by
        // assigning loginStatus.
        timer = AutoSignOutTimer::create([this] { return loginStatus.load(); });
    }
    void TearDown() override {
        timer.reset();
        SessionTest::TearDown();
    }

    int signOuts() const { return count(std::string(AutoSignOutTimer::kAutoSignOutTimeOver)); }
    static void serverAccess() {
        pf::NotificationCenter::defaultCenter().post(
            std::string(qv::RestStorageServiceAdaptor::kNotificationServerAccessCompleted));
    }
    static void policy(std::string_view name, std::string_view key, const std::string& value) {
        post(std::string(name), std::string(key), value);
    }
    // Turns the main loop, letting the clock jump from tick to tick, for that many seconds.
    void tickFor(double seconds) {
        const double until = clock->now() + seconds;
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return clock->now() >= until; }, kTimeoutSeconds));
    }
    // Switches the function on with the period, as a server answer does.
    void switchOn(int64_t period) {
        policy(AutoSignOutTimer::kNotificationAutoLogout, AutoSignOutTimer::kAutoLogoutKey, "1");
        policy(AutoSignOutTimer::kNotificationUseSessionExpireTime, AutoSignOutTimer::kExpireTimeKey,
               std::to_string(period));
        // Ticking need not have begun when the posts return, so the loop is turned until it has.
        ASSERT_TRUE(runUntil([&] { return timer->isTicking(); }));
    }
    double storedDeadline() const { return pf::doubleValue(reloadedRecord()->dateAppKill.get()); }

    // Starts at 1, a status under which expiry posts; with 0 it stays silent.
    std::atomic<int64_t> loginStatus{1};
    std::shared_ptr<AutoSignOutTimer> timer;
};

TEST_F(AutoSignOut, ServerPeriodExpiresAfterThatManyActiveTicksOnce) {
    const double start = clock->now();
    switchOn(600);
    EXPECT_TRUE(reloadedRecord()->isAutoSignOut.load());
    EXPECT_EQ(reloadedRecord()->autoSignOutTimeOut.load(), 600);
    EXPECT_DOUBLE_EQ(storedDeadline(), start + 600);

    ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return signOuts() == 1; }, kTimeoutSeconds));
    // One tick a second: 600 ticks end exactly 600 seconds after the start. The 30 further seconds
    // neither post again nor push the count below 0.
    EXPECT_DOUBLE_EQ(clock->now(), start + 600);
    tickFor(30);
    EXPECT_EQ(signOuts(), 1);
    EXPECT_EQ(timer->autoSignOutTimeLeft(), 0);
}

TEST_F(AutoSignOut, RequestHalfWayRestartsTheCountAndMovesTheDeadline) {
    const double start = clock->now();
    switchOn(600);
    tickFor(300);
    EXPECT_EQ(timer->autoSignOutTimeLeft(), 300);
    serverAccess();
    EXPECT_EQ(timer->autoSignOutTimeLeft(), 600);
    // The request came 300 seconds in, so the deadline becomes 300 + 600 = 900 after the start.
    EXPECT_DOUBLE_EQ(storedDeadline(), start + 900);
    // One tick short of the period, 1 is left and nothing is posted; the next tick posts.
    tickFor(599);
    EXPECT_EQ(signOuts(), 0);
    tickFor(1);
    EXPECT_EQ(signOuts(), 1);
}

TEST_F(AutoSignOut, TicksWhileInactiveOrInTheBackgroundChangeNothing) {
    switchOn(600);
    pf::Application::shared().resignActive();
    tickFor(50);
    EXPECT_EQ(timer->autoSignOutTimeLeft(), 600);
    pf::Application::shared().enterBackground();
    tickFor(50);
    EXPECT_EQ(timer->autoSignOutTimeLeft(), 600);
    pf::Application::shared().becomeActive();
    tickFor(10);
    // The 100 seconds spent inactive are not taken off here, or 490 would be left. That deduction
    // hangs on the timer's own resign and become-active notifications, posted in the next test.
    EXPECT_EQ(timer->autoSignOutTimeLeft(), 590);
}

TEST_F(AutoSignOut, TimeAwayIsTakenOffOnReturn) {
    switchOn(100);
    pf::NotificationCenter::defaultCenter().post(std::string(AutoSignOutTimer::kApplicationWillResignActive));
    // Moving the clock without turning the main loop runs no ticks, so the whole drop to 100 - 120
    // = -20 comes from the return.
    clock->advance(120);
    pf::NotificationCenter::defaultCenter().post(std::string(AutoSignOutTimer::kApplicationDidBecomeActive));
    EXPECT_EQ(timer->autoSignOutTimeLeft(), -20);
    EXPECT_EQ(signOuts(), 1);  // at once
    // A second return without a new resignation takes nothing more off.
    pf::NotificationCenter::defaultCenter().post(std::string(AutoSignOutTimer::kApplicationDidBecomeActive));
    EXPECT_EQ(timer->autoSignOutTimeLeft(), -20);
}

TEST_F(AutoSignOut, PeriodBelowOneFromTheServerNeverSignsOut) {
    switchOn(600);
    const double deadline = storedDeadline();
    policy(AutoSignOutTimer::kNotificationUseSessionExpireTime, AutoSignOutTimer::kExpireTimeKey, "0");
    EXPECT_EQ(reloadedRecord()->autoSignOutTimeOut.load(), 0);  // the record keeps the value sent
    // The timer turns a period below one into kNever, for the period and for the time left alike,
    // while the record keeps the 0.
    EXPECT_EQ(timer->autoSignOutTimeOut(), AutoSignOutTimer::kNever);
    EXPECT_EQ(timer->autoSignOutTimeLeft(), AutoSignOutTimer::kNever);
    serverAccess();
    tickFor(60);
    EXPECT_EQ(signOuts(), 0);
    EXPECT_DOUBLE_EQ(storedDeadline(), deadline);  // no deadline written for never
}

TEST_F(AutoSignOut, SwitchedOffTheCountRestartsButNothingTicksOrPosts) {
    timer->setAutoSignOutTimeOut(5);
    serverAccess();
    EXPECT_EQ(timer->autoSignOutTimeLeft(), 5);
    // Reaching zero posts only when the function is on, and here no policy ever switched it on.
    timer->setAutoSignOutTimeLeft(0);
    clock->advance(10);
    settle();
    EXPECT_FALSE(timer->isTicking());
    EXPECT_EQ(signOuts(), 0);
}

TEST_F(AutoSignOut, ExpiryPostsOnlyWhileSignedInOrAfterAFailedLogin) {
    switchOn(600);
    for (const int64_t status : {0, 1, 2}) {
        loginStatus = status;
        // Posts add up over the loop, so each round compares with the count before it. Setting the
        // time left to 0 posts at once, even when it was 0 already, as it is from the second round
        // on.
        const int before = signOuts();
        timer->setAutoSignOutTimeLeft(0);
        EXPECT_EQ(signOuts() - before, status == 0 ? 0 : 1) << status;
    }
}

TEST_F(AutoSignOut, StoredStateAtStart) {
    record->dateAppKill.set(std::to_string(static_cast<int64_t>(clock->now()) + 250));
    record->autoSignOutTimeOut = 0;
    record->isAutoSignOut = true;
    timer->initAutoSignOut();
    // The time left comes from the stored deadline, not from the stored period, which is 0 here.
    EXPECT_EQ(timer->autoSignOutTimeLeft(), 250);
    EXPECT_EQ(timer->autoSignOutTimeOut(), AutoSignOutTimer::kNever);  // a stored 0 reads as never
    EXPECT_TRUE(timer->autoSignOut());

    // A deadline in the past posts nothing at start: the function is still off while it is set.
    auto other = AutoSignOutTimer::create([] { return int64_t{1}; });
    record->dateAppKill.set("");
    // This timer reports status 1, so the login status is not what keeps it silent.
    other->initAutoSignOut();
    EXPECT_LT(other->autoSignOutTimeLeft(), 0);
    EXPECT_EQ(signOuts(), 0);
}

// Requests finish on other threads while the main loop ticks (run under the thread sanitizer).
TEST_F(AutoSignOut, ResetsFromRequestThreadsWhileTicking) {
    switchOn(600);
    std::thread requests([] {
        for (int i = 0; i < 20; ++i) {
            serverAccess();
            policy(AutoSignOutTimer::kNotificationUseSessionExpireTime, AutoSignOutTimer::kExpireTimeKey, "600");
        }
    });
    tickFor(20);
    // Reached even if the ticking above fails, since that ASSERT returns from its helper only;
    // destroying a thread that was not joined would end the program.
    requests.join();
    tickFor(1);
    // Resets only raise the count. If all of them came before the first tick, 20 + 1 ticks leave
    // 600 - 21 = 579, the lowest value allowed.
    EXPECT_GE(timer->autoSignOutTimeLeft(), 579);
    EXPECT_EQ(signOuts(), 0);
}

}  // namespace
