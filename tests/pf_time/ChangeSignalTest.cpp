#include "support/VirtualTimeTest.h"

#include <atomic>
#include <thread>

#include "platform/time/ChangeSignal.h"
#include "platform/time/ClockCondition.h"
#include "platform/time/Thread.h"

namespace {

using ChangeSignalTest = qvtest::VirtualTimeTest;

// A change between the look at the count and the wait is not lost: the wait ends at once,
// the clock never moving.
TEST_F(ChangeSignalTest, AChangeBeforeTheWaitEndsItAtOnce) {
    pf::ChangeSignal signal;
    const uint64_t seen = signal.generation();
    signal.changed();
    EXPECT_NE(signal.generation(), seen);
    EXPECT_TRUE(signal.waitForChange(seen, 3600));
    EXPECT_EQ(pf::Clock::currentTime(), pf::VirtualClock::kDefaultStart);
}

TEST_F(ChangeSignalTest, ASleeperWakesOnAChangeFromAnotherThread) {
    pf::ChangeSignal signal;
    std::atomic<int> result{-1};
    pf::Thread sleeper("changeSleeper");
    ASSERT_TRUE(sleeper.start([&](std::stop_token stop) {
        result = signal.waitForChange(signal.generation(), 3600, stop) ? 1 : 0;
    }));
    ASSERT_TRUE(pf::ClockCondition::waitForSleepingThread("changeSleeper", 10));
    signal.changed();
    sleeper.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(pf::Clock::currentTime(), pf::VirtualClock::kDefaultStart);
}

// Without a change it is a sleep on the clock: it ends at the deadline, not before, and the
// stop ends it with false.
TEST_F(ChangeSignalTest, WithoutAChangeItSleepsToTheDeadlineOrTheStop) {
    pf::ChangeSignal signal;
    std::atomic<int> timed{-1};
    std::thread sleeper([&] { timed = signal.waitForChange(signal.generation(), 10) ? 1 : 0; });
    ASSERT_TRUE(pf::ClockCondition::waitForSleepingThreads(1, 10));
    clock->advance(9.5);
    settle();
    EXPECT_EQ(timed, -1) << "woke before the deadline";
    clock->advance(0.5);
    sleeper.join();
    EXPECT_EQ(timed, 1);

    pf::Thread stopped("changeStopped");
    std::atomic<int> result{-1};
    ASSERT_TRUE(stopped.start([&](std::stop_token stop) { result = signal.waitForChange(signal.generation(), 3600, stop) ? 1 : 0; }));
    stopped.stop();
    EXPECT_EQ(result, 0);
}

}  // namespace
