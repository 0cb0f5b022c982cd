/*
 * Tests sleeping and waiting against a clock that can be swapped for a virtual one. Most tests
 * start a thread that waits, move or replace the clock from the test thread, and then join and
 * read the result. Results start at -1, so "still waiting" can be told from a finished wait that
 * gave 0 or 1. Deadlines are mostly absolute, which makes the outcome independent of whether the
 * thread began waiting before or after the clock moved.
 */
#include "support/VirtualTimeTest.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/time/ClockCondition.h"
#include "platform/time/Thread.h"

namespace {

using ClockTest = qvtest::VirtualTimeTest;

TEST_F(ClockTest, VirtualClockMovesOnlyWhenToldAndRefusesNonsense) {
    EXPECT_EQ(pf::Clock::currentTime(), pf::VirtualClock::kDefaultStart);
    clock->advance(30);
    EXPECT_EQ(pf::Clock::currentTime(), pf::VirtualClock::kDefaultStart + 30);
    // Negative, NaN and infinite values are ignored, so the time stays at start + 30.
    clock->advance(-5);
    clock->advance(std::numeric_limits<double>::quiet_NaN());
    clock->set(std::numeric_limits<double>::infinity());
    EXPECT_EQ(clock->now(), pf::VirtualClock::kDefaultStart + 30);
    clock->set(1000);  // a device clock may be set back
    EXPECT_EQ(clock->now(), 1000);
}

TEST(ClockOverride, RestoresThePreviousClockIncludingNested) {
    // This test does not use the virtual-time fixture, so the clock found here is the one that
    // must be back once both overrides end.
    auto real = pf::Clock::current();
    auto outer = std::make_shared<pf::VirtualClock>(100);
    {
        pf::ScopedClockOverride useOuter(outer);
        {
            pf::ScopedClockOverride useInner(std::make_shared<pf::VirtualClock>(200));
            EXPECT_EQ(pf::Clock::currentTime(), 200);
        }
        EXPECT_EQ(pf::Clock::current(), outer);
    }
    EXPECT_EQ(pf::Clock::current(), real);
    double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(pf::Clock::currentTime(), wall, 5);
}

TEST(RealClockSleep, NeverReturnsEarly) {
    // The steady clock measures the sleep because adjustments to the system time do not affect it.
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(pf::Clock::sleepFor(0.02));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST_F(ClockTest, SleeperWakesWhenTheClockPassesItsDeadlineAndNotBefore) {
    std::atomic<int> result{-1};
    std::thread sleeper([&] { result = pf::Clock::sleepUntil(pf::VirtualClock::kDefaultStart + 10) ? 1 : 0; });
    // 9.5 of the 10 seconds pass first; the remaining 0.5 then reaches the deadline exactly, which
    // must be enough to wake the sleeper.
    clock->advance(9.5);
    settle();
    EXPECT_EQ(result, -1) << "woke before the deadline";
    clock->advance(0.5);
    sleeper.join();
    EXPECT_EQ(result, 1);
}

TEST_F(ClockTest, SleeperWakesOnStopWithoutTheClockMoving) {
    pf::Thread thread("sleeper");
    std::atomic<int> result{-1};
    ASSERT_TRUE(thread.start([&](std::stop_token stop) { result = pf::Clock::sleepFor(3600, stop) ? 1 : 0; }));
    // The result is read right after this with no separate join, so the test relies on stop()
    // returning only once the body has finished.
    thread.stop();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pf::Clock::currentTime(), pf::VirtualClock::kDefaultStart);
}

TEST_F(ClockTest, ConditionWakesOnNotifyOnDeadlineAndOnClockSwap) {
    std::mutex mutex;
    pf::ClockCondition condition(mutex);
    bool flag = false;

    std::atomic<int> notified{-1};
    std::thread byNotify([&] {
        std::unique_lock lock(mutex);
        notified = condition.waitFor(lock, 60, [&] { return flag; }) ? 1 : 0;
    });
    {
        // Setting the flag under the mutex means the waiter either sees it on its first check or
        // is already waiting when the notification comes. Without the lock the change could fall
        // between its check and its wait.
        std::lock_guard lock(mutex);
        flag = true;
    }
    condition.notifyAll();
    byNotify.join();
    EXPECT_EQ(notified, 1);

    // The first waiter has been joined and the next has not started, so no lock is needed.
    flag = false;
    std::atomic<int> timedOut{-1};
    std::thread byDeadline([&] {
        std::unique_lock lock(mutex);
        timedOut = condition.waitUntil(lock, pf::VirtualClock::kDefaultStart + 60, [&] { return flag; }) ? 1 : 0;
    });
    // One second past the absolute deadline: a thread that only starts waiting after this still
    // times out, and the unset flag makes the result 0.
    clock->advance(61);
    byDeadline.join();
    EXPECT_EQ(timedOut, 0);

    // A wait planned on one virtual clock re-plans on the real clock once that is installed.
    std::atomic<int> swapped{-1};
    std::thread bySwap([&] {
        std::unique_lock lock(mutex);
        swapped = condition.waitUntil(lock, pf::VirtualClock::kDefaultStart + 1, [&] { return flag; }) ? 1 : 0;
    });
    // Passing null puts the real clock back. The virtual clock was never moved to this last wait's
    // deadline by the test after the wait was planned, so the waiter must take its time from the
    // new clock.
    pf::Clock::setCurrent(nullptr);  // the real clock is decades past that deadline
    bySwap.join();
    EXPECT_EQ(swapped, 0);
}

}  // namespace
