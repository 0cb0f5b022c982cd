/*
 * Checks when pf::Timer fires on the main loop under a virtual clock: repeating, firing late,
 * firing once, being invalidated and being rescheduled. The tests move time either through
 * runUntil, which jumps to the next fire date, or by advancing the clock and calling runPending.
 * Expected dates are offsets from kStart.
 */
#include "support/VirtualTimeTest.h"

#include <vector>

#include "platform/time/Timer.h"

namespace {

using TimerTest = qvtest::VirtualTimeTest;
constexpr double kStart = pf::VirtualClock::kDefaultStart;

TEST_F(TimerTest, ThirtySecondTimerFiresThreeTimesInNinetyVirtualSeconds) {
    std::vector<double> fireTimes;
    auto timer = pf::Timer::scheduled(30, true, [&](pf::Timer&) { fireTimes.push_back(clock->now()); });
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return fireTimes.size() == 3; }, kTimeoutSeconds));
    EXPECT_EQ(fireTimes, (std::vector<double>{kStart + 30, kStart + 60, kStart + 90}));
    // After the third firing at 90 the next date is already set, at 90 + 30.
    EXPECT_EQ(timer->fireDate(), kStart + 120);
    timer->invalidate();
}

TEST_F(TimerTest, LateRepeatingTimerFiresOnceAndKeepsItsSchedule) {
    int fires = 0;
    auto timer = pf::Timer::scheduled(30, true, [&](pf::Timer&) { ++fires; });
    // Passes the dates 30, 60 and 90 in one jump. They collapse into a single firing, and the next
    // date is 120, the first step of the schedule after 95, not 95 + 30. The second runPending
    // shows that no missed firings are made up.
    clock->advance(95);
    pf::RunLoop::main()->runPending();
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(timer->fireDate(), kStart + 120);
    clock->advance(25);
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(fires, 2);
    timer->invalidate();
}

TEST_F(TimerTest, OneShotFiresOnceAndInvalidatesItself) {
    int fires = 0;
    auto timer = pf::Timer::scheduled(1, false, [&](pf::Timer&) { ++fires; });
    EXPECT_TRUE(timer->isValid());
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return fires == 1; }, kTimeoutSeconds));
    clock->advance(10);
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, InvalidateFromItsOwnCallbackOrBeforeItFires) {
    int fires = 0;
    auto selfStopping = pf::Timer::scheduled(1, true, [&](pf::Timer& timer) {
        // A timer may invalidate itself while its callback runs. Five one-second steps follow, yet
        // the count stays at 2.
        if (++fires == 2) timer.invalidate();
    });
    int neverFires = 0;
    auto cancelled = pf::Timer::scheduled(1, true, [&](pf::Timer&) { ++neverFires; });
    cancelled->invalidate();
    for (int i = 0; i < 5; ++i) {
        clock->advance(1);
        pf::RunLoop::main()->runPending();
    }
    EXPECT_EQ(fires, 2);
    EXPECT_EQ(neverFires, 0);
    EXPECT_FALSE(selfStopping->isValid());
}

TEST_F(TimerTest, SetFireDatePostponesTheNextFire) {
    int fires = 0;
    auto timer = pf::Timer::scheduled(5, true, [&](pf::Timer&) { ++fires; });
    timer->setFireDate(kStart + 60);
    clock->advance(59);
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(fires, 0);
    clock->advance(1);
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(fires, 1);
    // The repeat interval counts on from the date that was set: 60 + 5.
    EXPECT_EQ(timer->fireDate(), kStart + 65);
    timer->invalidate();
}

}  // namespace
