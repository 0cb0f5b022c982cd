/*
 * Checks how pf::RunLoop orders tasks, handles delays and timers, nests, stops, and keeps to its
 * own thread. Most tests use a virtual clock that moves when a test advances it or when runUntil
 * jumps an idle loop to its next delayed work, while timeouts are measured in real time. The main
 * loop is shared by the tests, so a hook that refers to a test's locals must be removed before the
 * test returns.
 */
#include "support/VirtualTimeTest.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/time/Thread.h"
#include "platform/time/Timer.h"

namespace {

using RunLoopTest = qvtest::VirtualTimeTest;
using pf::RunLoop;

TEST_F(RunLoopTest, MainQueueRunsInPostingOrderAndNeverInsidePost) {
    std::vector<int> order;
    pf::dispatchAsync(pf::mainQueue(), [&] {
        order.push_back(1);
        // Posting from inside a main-queue task, on the main thread, must not run it inline.
        pf::dispatchAsync(pf::mainQueue(), [&] { order.push_back(3); });
        order.push_back(2);
    });
    RunLoop::main()->post([&] { order.push_back(-1); });
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(runUntil([&] { return order.size() == 4; }));
    // The first task runs to its end, giving 1 and 2. By then -1 was already queued, so the 3
    // posted from inside comes after it.
    EXPECT_EQ(order, (std::vector<int>{1, 2, -1, 3}));
}

TEST_F(RunLoopTest, PostsFromManyThreadsAllRunOnTheMainThreadInEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<bool> offMain{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // t and i are copied because they change or end before the task runs. The vectors
                // need no lock, since the tasks and the counting predicate share the main thread.
                RunLoop::main()->post([&, t, i] {
                    offMain = offMain || !RunLoop::isMainThread();
                    seen[t].push_back(i);
                });
            }
        });
    }
    int total = 0;
    EXPECT_TRUE(runUntil([&] {
        total = 0;
        for (const auto& s : seen) total += static_cast<int>(s.size());
        return total == kThreads * kPerThread;
    }));
    for (auto& poster : posters) poster.join();
    EXPECT_FALSE(offMain);
    for (const auto& s : seen) {
        // Each thread posts its numbers in rising order, so a sorted vector means its order was
        // kept. How the threads interleave is left open.
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
}

TEST_F(RunLoopTest, DelayedTaskNeverRunsEarlyAndSameDelaysKeepTheirOrder) {
    std::vector<char> order;
    RunLoop::main()->postAfter(1.0, [&] { order.push_back('a'); });
    RunLoop::main()->postAfter(1.0, [&] { order.push_back('b'); });
    RunLoop::main()->postAfter(0.5, [&] { order.push_back('c'); });
    // The clock stands at 0.49, short of the 0.5 delay, and the next 0.01 makes 'c' due. Another
    // 0.49 gives 0.99, still short of 1.0, and the jump of 5 then makes 'a' and 'b' due together,
    // in posting order.
    clock->advance(0.49);
    RunLoop::main()->runPending();
    EXPECT_TRUE(order.empty());
    clock->advance(0.01);
    RunLoop::main()->runPending();
    EXPECT_EQ(order, (std::vector<char>{'c'}));
    clock->advance(0.49);
    RunLoop::main()->runPending();
    EXPECT_EQ(order.size(), 1u);
    clock->advance(5);
    RunLoop::main()->runPending();
    EXPECT_EQ(order, (std::vector<char>{'c', 'a', 'b'}));
}

TEST_F(RunLoopTest, RunUntilJumpsAnIdleVirtualClockToTheNextDelayedWork) {
    bool fired = false;
    RunLoop::main()->postAfter(3600, [&] { fired = true; });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(RunLoop::main()->runUntil([&] { return fired; }, kTimeoutSeconds));
    // The exact comparison shows that the clock lands on the due time and does not overshoot it.
    EXPECT_EQ(clock->now(), pf::VirtualClock::kDefaultStart + 3600);

    std::atomic<bool> backgroundRan{false};
    // Delayed work on a background queue moves the clock as well, although the main loop has
    // nothing of its own to run: 3600 + 30 gives 3630.
    pf::dispatchAfter(30, pf::globalQueue(), [&] { backgroundRan = true; });
    EXPECT_TRUE(RunLoop::main()->runUntil([&] { return backgroundRan.load(); }, kTimeoutSeconds));
    EXPECT_EQ(clock->now(), pf::VirtualClock::kDefaultStart + 3630);
    // More than an hour of virtual time must cost under two real seconds, so the waits were
    // skipped and not slept through.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsRealTimeout) {
    EXPECT_FALSE(RunLoop::main()->runUntil([] { return false; }, 0.02));
}

TEST_F(RunLoopTest, SlicesReturnPromptlyOnAVirtualClock) {
    // Nothing to do and nobody moves the clock: the slice still ends in real time.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunLoop::main()->runSlice(0.05));
    EXPECT_FALSE(RunLoop::main()->runFor(0.05));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // A task posted by another thread ends the slice as soon as it has run.
    std::atomic<bool> ran{false};
    std::thread poster([&] { RunLoop::main()->post([&] { ran = true; }); });
    start = std::chrono::steady_clock::now();
    bool sliced = false;
    // The post may land before or during a slice, so slices repeat until the task has run. The
    // slice limit of 60 is far above the five-second bound, so passing means the task itself ended
    // the slice.
    while (!ran && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        sliced = RunLoop::main()->runSlice(60);
    }
    poster.join();
    EXPECT_TRUE(sliced);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(RunLoopTest, SynchronousWaitOnMainDoesNotDeadlockWithWorkPostedToMain) {
    // The shape of a synchronous request: a worker needs the main queue before it can finish,
    // while the main thread waits in slices from inside a main-queue task.
    std::atomic<bool> finished{false};
    bool waitedInside = false;
    RunLoop::main()->post([&] {
        std::thread worker([&] {
            // Blocks the worker until the main thread runs the empty block. The main thread is
            // itself inside a task, so only the nested slices below can do that; calling
            // worker.join() without them would leave both threads waiting on each other.
            pf::dispatchSync(pf::mainQueue(), [] {});
            finished = true;
        });
        while (!finished) {
            RunLoop::main()->runSlice(0.05);
        }
        worker.join();
        waitedInside = true;
    });
    EXPECT_TRUE(runUntil([&] { return waitedInside; }));
}

TEST_F(RunLoopTest, RunWhileTurnsTheLoopForWorkThatWaitsOnIt) {
    bool ranOnMain = false;
    std::thread::id worker;
    // The function runs on another thread while this one turns the main loop, which is what lets
    // the dispatchSync inside it complete.
    pf::RunLoop::main()->runWhile([&] {
        worker = std::this_thread::get_id();
        pf::dispatchSync(pf::mainQueue(), [&] { ranOnMain = pf::RunLoop::isMainThread(); });
    });
    EXPECT_TRUE(ranOnMain);
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST_F(RunLoopTest, NestedRunKeepsFifoAndFiresTimers) {
    std::vector<std::string> order;
    RunLoop::main()->post([&] {
        order.push_back("outer");
        RunLoop::main()->postAfter(0.25, [&] { order.push_back("timer"); });
        // Makes the timer due while the outer task is still running. The nested run then fires it
        // ahead of the two tasks already queued, and "outer done" comes last because the nested
        // run has to return first.
        clock->advance(0.25);
        RunLoop::main()->runFor(0.05);
        order.push_back("outer done");
    });
    RunLoop::main()->post([&] { order.push_back("second"); });
    RunLoop::main()->post([&] { order.push_back("third"); });
    EXPECT_TRUE(runUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "timer", "second", "third", "outer done"}));
}

TEST_F(RunLoopTest, BackgroundLoopRunsItsTimerOnAdvanceAndEndsOnStop) {
    std::atomic<int> ticks{0};
    std::atomic<bool> onOwnThread{true};
    pf::Thread thread("ticker");
    ASSERT_TRUE(thread.start([&](std::stop_token stop) {
        // The loop is fetched and the timer scheduled on the new thread itself, so that both
        // belong to that thread and not to the main one.
        auto loop = RunLoop::current();
        auto timer = pf::Timer::scheduled(5.0, true, [&](pf::Timer&) {
            onOwnThread = onOwnThread && RunLoop::current() == loop && !RunLoop::isMainThread();
            ++ticks;
        });
        loop->run(stop);
        timer->invalidate();
    }));
    for (int expected = 1; expected <= 3; ++expected) {
        // Advancing only once the loop is asleep keeps the rounds in step: one advance of 5, one
        // tick, then the next sleep.
        ASSERT_TRUE(clock->waitForSleepers(1));  // its loop waits for the timer
        clock->advance(5);
        EXPECT_TRUE(runUntil([&] { return ticks == expected; })) << expected;
    }
    // The stop request reaches loop->run through the token and ends it. The thread is no longer
    // running when the call returns.
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_TRUE(onOwnThread);
}

TEST_F(RunLoopTest, StopEndsTheInnermostRunAndResetDropsPendingWork) {
    auto loop = RunLoop::main();
    loop->post([&] { loop->stop(); });
    loop->post([] { FAIL() << "ran after stop"; });
    loop->run();
    // stop() lets the current task finish and leaves the second one queued, so its FAIL() is not
    // reached.
    EXPECT_EQ(loop->pendingTaskCount(), 1u);

    bool timerFired = false;
    auto timer = pf::Timer::scheduled(1, false, [&](pf::Timer&) { timerFired = true; });
    // The reset discards that leftover task and also invalidates the pending timer. Moving the
    // clock 2 past a delay of 1 confirms that the timer stays silent.
    pf::resetDispatchForTesting();
    EXPECT_EQ(loop->pendingTaskCount(), 0u);
    EXPECT_FALSE(timer->isValid());
    clock->advance(2);
    loop->runPending();
    EXPECT_FALSE(timerFired);
}

TEST(MainThread, IsTheInitialThreadAndOnlyIt) {
    EXPECT_TRUE(RunLoop::isMainThread());
    EXPECT_EQ(RunLoop::current(), RunLoop::main());
    bool workerIsMain = true;
    bool workerHasOwnLoop = false;
    std::thread([&] {
        workerIsMain = RunLoop::isMainThread();
        workerHasOwnLoop = RunLoop::current() != RunLoop::main() && RunLoop::current() == RunLoop::current();
    }).join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(workerHasOwnLoop);

    // Only the main thread may turn the main loop: a worker's attempt runs nothing.
    bool ran = false;
    bool workerRan = true;
    RunLoop::main()->post([&] { ran = true; });
    // runPending is reached only if runFor returns false, so a false result means that both calls
    // were refused. The task stays queued until the main thread runs it below.
    std::thread([&] { workerRan = RunLoop::main()->runFor(0.01) || RunLoop::main()->runPending(); }).join();
    EXPECT_FALSE(workerRan);
    EXPECT_FALSE(ran);
    RunLoop::main()->runPending();
    EXPECT_TRUE(ran);
}

// The moment a window shows what work changed: once when the loop is about to wait after work
// ran (a task or a timer), never while it waits with nothing done.
TEST_F(RunLoopTest, BeforeWaitingRunsOnceAfterWorkAndNeverWhileIdle) {
    auto loop = RunLoop::main();
    int calls = 0;
    loop->setBeforeWaiting([&calls] { ++calls; });
    loop->runFor(0.2);
    EXPECT_EQ(calls, 0);

    loop->post([] {});
    loop->post([] {});
    loop->runFor(0.2);
    // Both tasks run before the loop next waits, so they share one call.
    EXPECT_EQ(calls, 1);

    loop->postAfter(1, [] {});
    // The idle loop jumps to the delayed task, runs it and makes the second call. The predicate
    // never holds, so the run then ends on its 0.3 second timeout.
    EXPECT_TRUE(loop->runUntil([] { return false; }, 0.3) == false);
    EXPECT_EQ(calls, 2);

    // A quiet timer counts only when its callback says it changed the screen.
    bool changes = false;
    int fired = 0;
    auto quiet = pf::Timer::scheduled(0.5, true, [&](pf::Timer&) {
        ++fired;
        if (changes) loop->noteScreenChanged();
    });
    quiet->setQuiet(true);
    EXPECT_TRUE(loop->runUntil([&fired] { return fired == 2; }, 5));
    // runUntil may return as soon as its predicate holds, so a short extra run lets the loop reach
    // its wait before the calls are counted.
    loop->runFor(0.05);
    EXPECT_EQ(calls, 2) << "two quiet firings that changed nothing";
    changes = true;
    EXPECT_TRUE(loop->runUntil([&fired] { return fired == 3; }, 5));
    loop->runFor(0.05);
    EXPECT_EQ(calls, 3);
    quiet->invalidate();
    // The hook refers to the local calls, and the main loop outlives this test.
    loop->setBeforeWaiting({});
}

}  // namespace
