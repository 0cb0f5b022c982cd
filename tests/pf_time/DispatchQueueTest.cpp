/*
 * Tests the main, global and serial dispatch queues: which thread work runs on, in what order, and
 * what delays and resets do to it. Work for the main queue runs only when the test thread turns
 * the main loop, so the tests call runUntil or runPending before checking it. Values shared with
 * worker threads are atomic or are read only after a sync has drained the queue. The test of the
 * process's end runs in a child process because it shuts down queues the other tests share.
 */
#include "support/VirtualTimeTest.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using DispatchQueueTest = qvtest::VirtualTimeTest;

TEST_F(DispatchQueueTest, GlobalWorkHopsBackToMain) {
    // Written on a worker thread and so atomic, while the flag below is written and read on the
    // main thread only.
    std::atomic<bool> ranOffMain{false};
    bool backOnMain = false;
    pf::dispatchAsync(pf::globalQueue(), [&] {
        ranOffMain = !pf::RunLoop::isMainThread() && pf::globalQueue()->isCurrent();
        pf::dispatchAsync(pf::mainQueue(), [&] { backOnMain = pf::RunLoop::isMainThread(); });
    });
    // Turning the main loop here lets the second hop run; a plain blocking wait would hold up the
    // very thread it needs.
    EXPECT_TRUE(runUntil([&] { return backOnMain; }));
    EXPECT_TRUE(ranOffMain);
}

TEST_F(DispatchQueueTest, SyncRunsInlineOnTheQueueItIsAlreadyOn) {
    bool ran = false;
    pf::dispatchSync(pf::mainQueue(), [&] { ran = true; });  // from main: inline, no deadlock
    EXPECT_TRUE(ran);

    auto serial = pf::DispatchQueue::createSerial("test.serial");
    std::atomic<bool> nested{false};
    // The inner sync is made from a task already on the queue. Queued behind its own caller it
    // could never start, so it has to run inline.
    serial->sync([&] { serial->sync([&] { nested = serial->isCurrent(); }); });
    EXPECT_TRUE(nested);
}

TEST_F(DispatchQueueTest, SerialQueueRunsOneAtATimeInOrder) {
    auto serial = pf::DispatchQueue::createSerial("test.serial");
    std::vector<int> order;  // touched only by the serial queue's tasks
    std::atomic<int> active{0};
    std::atomic<int> mostActive{0};
    for (int i = 0; i < 200; ++i) {
        serial->async([&, i] {
            // Counts the tasks inside the body at this moment; two overlapping tasks would raise
            // the maximum to 2.
            int now = ++active;
            mostActive = std::max(mostActive.load(), now);
            order.push_back(i);
            --active;
        });
    }
    // An empty task queued after the 200 others acts as a barrier: when it returns they have all
    // finished, and the vector can be read from this thread.
    serial->sync([] {});
    EXPECT_EQ(mostActive, 1);
    ASSERT_EQ(order.size(), 200u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(DispatchQueueTest, BlockingGlobalTasksDoNotStarveEachOther) {
    // Each task waits for all the others to start: a fixed small pool would hang here.
    constexpr int kTasks = 12;
    std::latch allStarted(kTasks);
    std::atomic<int> done{0};
    for (int i = 0; i < kTasks; ++i) {
        pf::dispatchAsync(pf::globalQueue(pf::QueuePriority::low), [&] {
            // Blocks until all 12 tasks have arrived, so the count can reach 12 only if all of
            // them are running at the same time.
            allStarted.arrive_and_wait();
            ++done;
        });
    }
    EXPECT_TRUE(runUntil([&] { return done == kTasks; }));
}

TEST_F(DispatchQueueTest, DispatchAfterWaitsForTheClockOnEveryQueue) {
    std::atomic<int> globalRan{0};
    bool mainRan = false;
    pf::dispatchAfter(10, pf::globalQueue(), [&] { ++globalRan; });
    pf::dispatchAfter(10, pf::mainQueue(), [&] { mainRan = true; });
    // Just short of the 10-second delay. The calls after it give both the worker threads and the
    // main loop a chance to run something too early.
    clock->advance(9.9);
    settle();
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(globalRan, 0);
    EXPECT_FALSE(mainRan);
    clock->advance(0.1);
    EXPECT_TRUE(runUntil([&] { return globalRan == 1 && mainRan; }));
}

TEST_F(DispatchQueueTest, ResetCancelsDelayedWork) {
    std::atomic<int> ran{0};
    pf::dispatchAfter(1, pf::globalQueue(), [&] { ++ran; });
    pf::dispatchAfter(1, pf::mainQueue(), [&] { ++ran; });
    // This one has no delay but is still waiting, because the main loop has not turned; the reset
    // must drop it along with the delayed ones.
    pf::dispatchAsync(pf::mainQueue(), [&] { ++ran; });
    pf::resetDispatchForTesting();
    // Well past the 1-second delays, so work that had survived the reset would run now and raise
    // the count.
    clock->advance(5);
    settle();
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(ran, 0);
}

// In a child process: the end of the shared queues is for good.
TEST_F(DispatchQueueTest, TheProcesssEndRunsQueuedWorkThatWaitsForMainAndDropsTheRest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> reportedOnMain{false};
            std::atomic<bool> delayedRan{false};
            std::atomic<bool> lateRan{false};
            pf::dispatchAsync(pf::globalQueue(), [&] { pf::dispatchSync(pf::mainQueue(), [&] { reportedOnMain = true; }); });
            pf::dispatchAfter(60, pf::globalQueue(), [&] { delayedRan = true; });
            pf::finishDispatchForExit();
            clock->advance(120);
            pf::DispatchQueue::createSerial("late")->sync([&] { lateRan = true; });  // returns, unrun
            pf::dispatchAsync(pf::globalQueue(), [&] { lateRan = true; });
            std::fprintf(stderr, "reported on main %d, delayed ran %d, late ran %d\n", reportedOnMain.load(),
                         delayedRan.load(), lateRan.load());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "reported on main 1, delayed ran 0, late ran 0");
}

}  // namespace
