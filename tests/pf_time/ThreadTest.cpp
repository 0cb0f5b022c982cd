/*
 * Checks that pf::Thread carries its name, refuses a second start while running, and stops and
 * joins on destruction, and that threads sleeping on the virtual clock can be driven step by step.
 * The clock tests wait until a thread is asleep before they advance time, since otherwise the
 * advance could come before the sleep begins.
 */
#include "support/VirtualTimeTest.h"

#include <atomic>
#include <string>
#include <thread>

#include <pthread.h>

#include "platform/time/Clock.h"
#include "platform/time/Thread.h"

namespace {

using ThreadTest = qvtest::VirtualTimeTest;

TEST_F(ThreadTest, FiveSecondLoopRunsOneIterationPerAdvance) {
    std::atomic<int> iterations{0};
    pf::Thread loop("Thread-1");
    ASSERT_TRUE(loop.start([&](std::stop_token stop) {
        // sleepFor returns true when the time has passed and false when a stop is requested, so a
        // stop ends the loop without counting another iteration.
        while (pf::Clock::sleepFor(5.0, stop)) {
            ++iterations;
        }
    }));
    for (int expected = 1; expected <= 3; ++expected) {
        ASSERT_TRUE(clock->waitForSleepers(1));
        EXPECT_EQ(iterations, expected - 1);
        clock->advance(5.0);
        EXPECT_TRUE(runUntil([&] { return iterations == expected; }));
    }
    loop.stop();
    EXPECT_EQ(iterations, 3);
    EXPECT_FALSE(loop.isRunning());
}

// A test that drives one worker must not take another loop's sleep for the worker's.
TEST_F(ThreadTest, AWaitForOneSleeperByNameIgnoresOtherSleepers) {
    pf::Thread periodic("periodic-check");
    ASSERT_TRUE(periodic.start([](std::stop_token stop) {
        while (pf::Clock::sleepFor(2.0, stop)) {
        }
    }));
    std::atomic<bool> release{false};
    std::atomic<bool> woke{false};
    std::thread worker([&] {
        pf::Thread::nameCurrentThread("worker");
        release.wait(false);  // busy with real work, not asleep on the clock
        woke = pf::Clock::sleepFor(1.0);
    });
    ASSERT_TRUE(clock->waitForSleepers(1));
    EXPECT_FALSE(clock->waitForSleeper("worker", 0.05)) << "only the periodic check sleeps";
    release = true;
    release.notify_all();
    ASSERT_TRUE(clock->waitForSleeper("worker"));
    // Enough for the worker's sleep of 1, but short of the periodic check's 2.
    clock->advance(1.0);
    worker.join();
    EXPECT_TRUE(woke);
}

TEST(Thread, CarriesItsNameAndRefusesASecondStartWhileRunning) {
    pf::Thread thread("a-rather-long-thread-name");
    std::string seen;
    char kernelName[32] = {};
    std::atomic<bool> release{false};
    ASSERT_TRUE(thread.start([&](std::stop_token) {
        seen = pf::Thread::currentName();
        pthread_getname_np(pthread_self(), kernelName, sizeof kernelName);
        release.wait(false);
    }));
    // The first body is still blocked on release, so the thread counts as running.
    EXPECT_FALSE(thread.start([](std::stop_token) {}));
    release = true;
    release.notify_all();
    // seen and kernelName are plain variables written by the thread, so they are read only after
    // the join.
    thread.join();
    EXPECT_EQ(seen, "a-rather-long-thread-name");
    // Linux limits a thread name to 15 characters plus the terminator, so the kernel holds a cut
    // name while currentName() returns the full one.
    EXPECT_EQ(std::string(kernelName), "a-rather-long-t");
    EXPECT_EQ(pf::Thread::currentName(), "main");
    EXPECT_TRUE(thread.start([](std::stop_token) {}));  // may start again once finished
}

TEST(Thread, DestructorStopsAndJoins) {
    std::atomic<bool> exited{false};
    {
        pf::Thread thread("stopper");
        ASSERT_TRUE(thread.start([&](std::stop_token stop) {
            // Far too long to run out during a test, so only the destructor's stop request can end
            // it.
            pf::Clock::sleepFor(1e9, stop);
            exited = true;
        }));
    }
    EXPECT_TRUE(exited);
}

}  // namespace
