/*
 * Runs pf::OperationQueue against real threads to check its concurrency limit, raising that limit,
 * cancellation, destruction, and adding work from inside an operation. Several tests hold an
 * operation at a Gate, so it is certain which operation occupies a slot and which ones still wait,
 * and then open the gate and let the queue drain. The operations capture test locals by reference,
 * so a test must drain or destroy its queue before those locals go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/time/OperationQueue.h"

namespace {

// A gate that operations wait behind until the test opens it.
class Gate {
public:
    void open() {
        // The flag changes under the mutex, so a thread in pass() either sees it set or is already
        // waiting when the notification arrives.
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        // The predicate lets a thread that arrives after open() straight through, since the gate
        // never closes again.
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST(OperationQueue, NeverRunsMoreThanItsMaximumAtOnce) {
    for (int maximum : {1, 3}) {
        pf::OperationQueue queue("test.ops");
        queue.setMaxConcurrentOperationCount(maximum);
        std::atomic<int> active{0};
        std::atomic<int> mostActive{0};
        std::atomic<int> done{0};
        for (int i = 0; i < 40; ++i) {
            queue.addOperation([&] {
                int now = ++active;
                int seen = mostActive.load();
                // Raises the recorded peak without a lock. A failed exchange reloads seen, so with
                // now 3 and seen 1, a rival storing 2 makes the loop retry and store 3, while a
                // rival storing 4 ends it.
                while (now > seen && !mostActive.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::yield();
                --active;
                ++done;
            });
        }
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(done, 40);
        // Only an upper bound can be checked, because scheduling may keep the real overlap below
        // three.
        EXPECT_LE(mostActive, maximum);
        EXPECT_EQ(queue.operationCount(), 0u);
    }
}

TEST(OperationQueue, RaisingTheMaximumStartsWaitingOperations) {
    pf::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    Gate gate;
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    for (int i = 0; i < 4; ++i) {
        queue.addOperation([&] {
            {
                std::lock_guard lock(mutex);
                ++running;
                changed.notify_all();
            }
            gate.pass();
        });
    }
    // With a limit of one, a single operation can sit at the closed gate. The count reaches 4 only
    // if raising the limit starts the other three while the first is still held.
    queue.setMaxConcurrentOperationCount(4);
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return running == 4; }));
    // Had the wait timed out, later operations would still need this mutex to count themselves, so
    // draining the queue while holding it would hang.
    lock.unlock();
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
}

TEST(OperationQueue, CancelledOperationsNeverRunAndRunningOnesSeeTheFlag) {
    pf::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    Gate gate;
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> started{false};
    auto running = queue.addOperation([&](pf::Operation& self) {
        started = true;
        started.notify_all();
        gate.pass();
        sawCancel = self.isCancelled();
    });
    std::atomic<int> laterRuns{0};
    auto single = queue.addOperation([&] { ++laterRuns; });
    auto other = queue.addOperation([&] { ++laterRuns; });
    // Once the first operation holds the only slot, the two later ones must still be waiting when
    // they are cancelled.
    started.wait(false);
    single->cancel();
    // Cancelling a waiting operation does not take it off the count at once: one running and two
    // waiting still make 3.
    EXPECT_EQ(queue.operationCount(), 3u);

    // Waiting operations finish here while the gate is still closed. The running one is only
    // flagged, and reads the flag after it passes the gate.
    queue.cancelAllOperations();
    EXPECT_TRUE(other->isFinished());
    EXPECT_TRUE(other->isCancelled());
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(running->isFinished());
    EXPECT_EQ(laterRuns, 0);
    EXPECT_TRUE(single->isFinished());
}

TEST(OperationQueue, DestructorLetsRunningWorkFinishDropsTheRestAndJoins) {
    Gate gate;
    std::atomic<bool> started{false};
    std::atomic<bool> firstFinished{false};
    std::atomic<int> laterRuns{0};
    std::shared_ptr<pf::Operation> later;
    std::thread opener;
    {
        pf::OperationQueue queue;
        queue.setMaxConcurrentOperationCount(1);
        queue.addOperation([&] {
            started = true;
            started.notify_all();
            gate.pass();
            firstFinished = true;
        });
        later = queue.addOperation([&] { ++laterRuns; });
        // Without this wait the destructor could find the first operation not yet started, and
        // firstFinished would prove nothing.
        started.wait(false);
        // Let the first operation end only once the destructor has dropped the waiting one.
        opener = std::thread([&] {
            while (!later->isCancelled()) {
                std::this_thread::yield();
            }
            gate.open();
        });
    }
    opener.join();
    EXPECT_TRUE(firstFinished);  // joined: the running operation completed before the queue died
    EXPECT_EQ(laterRuns, 0);
    EXPECT_TRUE(later->isFinished());
    EXPECT_TRUE(later->isCancelled());
}

TEST(OperationQueue, OperationsMayAddMoreToTheirOwnQueue) {
    pf::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(2);
    std::atomic<int> runs{0};
    queue.addOperation([&] {
        ++runs;
        queue.addOperation([&] { ++runs; });
    });
    // The follow-up is added before the first finishes, so one wait covers both.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(runs, 2);
}

}  // namespace
