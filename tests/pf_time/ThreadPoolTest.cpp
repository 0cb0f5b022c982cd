// The pool's end: what is queued runs, the threads are joined, later work is dropped unrun.
#include "platform/time/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

// A thread-local's destructor runs as its thread ends: this counts the pool threads that did.
std::atomic<int> threadsEnded{0};
struct EndOfThread {
    ~EndOfThread() { ++threadsEnded; }
};
thread_local EndOfThread endOfThread;

TEST(ThreadPoolTest, FinishRunsWhatIsQueuedJoinsItsThreadsAndDropsLaterWork) {
    pf::ThreadPool pool;
    constexpr int kTasks = 8;
    std::latch gate(1);
    std::atomic<int> ran{0};
    std::mutex threadsLock;
    std::set<std::thread::id> threads;
    for (int i = 0; i < kTasks; ++i) {
        pool.submit(pf::QueuePriority::normal, [&] {
            (void)&endOfThread;
            gate.wait();
            std::lock_guard guard(threadsLock);
            threads.insert(std::this_thread::get_id());
            ++ran;
        });
    }
    std::thread finisher([&] { pool.finish(); });
    gate.count_down();
    finisher.join();
    EXPECT_EQ(ran, kTasks);
    EXPECT_EQ(threadsEnded, static_cast<int>(threads.size())) << "every thread that ran a task has ended";

    auto captured = std::make_shared<int>(0);
    bool lateRan = false;
    pool.submit(pf::QueuePriority::normal, [captured, &lateRan] { lateRan = true; });
    EXPECT_FALSE(lateRan);
    EXPECT_EQ(captured.use_count(), 1) << "a dropped task lets go of what it captured";
}

}  // namespace
