/*
 * Tests named delayed calls that run on the main loop under a virtual clock. Calls are scheduled
 * by name and delay, then the loop is turned and the test checks what ran and when. Cancelling a
 * name or destroying the owner must keep the pending calls from running.
 */
#include "support/VirtualTimeTest.h"

#include <string>
#include <vector>

#include "platform/time/DelayedCalls.h"

namespace {

using DelayedCallsTest = qvtest::VirtualTimeTest;
constexpr double kCallsStart = pf::VirtualClock::kDefaultStart;

TEST_F(DelayedCallsTest, CallsRunAfterTheirDelayUnlessCancelledByName) {
    pf::DelayedCalls calls;
    std::vector<std::pair<std::string, double>> ran;
    // Builds a callback that keeps its own copy of the name and records it with the virtual time
    // at which it runs.
    const auto note = [&](std::string name) { return [&, name] { ran.emplace_back(name, clock->now()); }; };
    calls.perform("hide", 5, note("hide"));
    calls.perform("tap", 0.35, note("tap"));
    calls.perform("tap", 1, note("tap again"));
    // One cancel has to drop both calls named "tap", at 0.35 and at 1 second. The advance to 4.9
    // below would otherwise have made them due.
    calls.cancel("tap");
    EXPECT_FALSE(calls.isPending("tap"));
    EXPECT_TRUE(calls.isPending("hide"));
    clock->advance(4.9);
    pf::RunLoop::main()->runPending();
    EXPECT_TRUE(ran.empty());  // never early
    // The test moves the clock no further than 4.9 itself; the expected time of start + 5 relies
    // on the loop carrying the virtual clock to the due time.
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return !ran.empty(); }, kTimeoutSeconds));
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, double>>{{"hide", kCallsStart + 5}}));
    EXPECT_FALSE(calls.isPending("hide"));
}

TEST_F(DelayedCallsTest, ACallMayScheduleItsNameAgainAndDestructionDropsWhatIsLeft) {
    int runs = 0;
    {
        pf::DelayedCalls calls;
        std::function<void()> again = [&] {
            // Runs 1 and 2 schedule the next call from inside the current one; run 3 does not, so
            // the chain ends.
            if (++runs < 3) calls.perform("again", 1, again);
        };
        calls.perform("again", 1, again);
        EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return runs == 3; }, kTimeoutSeconds));
        calls.perform("never", 1, [&] { runs = 100; });
    }
    // The owner is gone before its last call falls due, so a surviving call would show up as runs
    // being 100.
    clock->advance(2);
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(runs, 3);
}

}  // namespace
