#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "offline/OffLineEngineThread.h"
#include "offline/OfflineConnections.h"
#include "platform/time/Timer.h"
#include "storage/offline/OffLineBatchThread.h"
#include "support/SessionTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using HubReplacementTest = qv::test::SessionTest;

// Ends the process, naming what never ended, when `finished` is not called within its limit: a
// hang of the main thread fails the test instead of hanging the suite.
class HangWatch {
public:
    HangWatch(const char* what, double seconds)
        : watcher_([this, what, seconds] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finished_; })) {
                  std::fprintf(stderr, "HubReplacementTest: %s did not end in %.0f s: the main thread hangs\n", what,
                               seconds);
                  std::fflush(stderr);
                  std::abort();
              }
          }) {}
    ~HangWatch() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        ended_.notify_all();
        watcher_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    std::thread watcher_;
};

// The hub is replaced while a main-loop timer that reads the shell objects (as the cube menu's
// animation reads the edition) is due, and while one of the old engine's threads waits for the
// main thread. The old hub goes with its engine stopped and joined, the replacement ends
// without turning the main loop, and the timer runs after it and finds the new hub. (The old
// hub used to go under the shell objects' lock, its engine's stop turning the main loop, where
// the timer asked for that lock on the thread that held it.)
TEST_F(HubReplacementTest, TheReplacementEndsAndTheDueTimerRunsAfterIt) {
    qv::OfflineConnections::install();
    auto old = makeHub();
    const auto engine = old->offlineThread.get();
    ASSERT_TRUE(engine);
    auto* work = qv::OffLineEngineThread::of(*engine);
    ASSERT_NE(work, nullptr);
    std::atomic<bool> waiting{false};
    std::atomic<bool> handedOverWorkRan{false};
    ASSERT_TRUE(work->startInBackground([&] {
        waiting = true;
        work->onMainThread([&] { handedOverWorkRan = true; });
    }));
    while (!waiting.load()) std::this_thread::yield();

    std::atomic<int> timerRuns{0};
    std::shared_ptr<qv::CalendarDataManager> seenByTimer;
    const auto timer = pf::Timer::scheduled(0.5, false, [&](pf::Timer&) {
        ++timerRuns;
        (void)qv::commonAppDelegate::config();
        seenByTimer = qv::commonAppDelegate::calDataManger();
    });
    clock->advance(1);  // due now: any turn of the main loop runs it

    std::weak_ptr<qv::CalendarDataManager> oldHub = old;
    old.reset();  // the shell's reference is the last; the engine stays for the checks below
    {
        const HangWatch watch("the replacement of the hub", 30);
        const auto next = qv::CalendarDataManager::create();
        qv::commonAppDelegate::setCalDataManger(next);
    }
    EXPECT_TRUE(oldHub.expired()) << "the old hub went in the replacement";
    EXPECT_EQ(timerRuns, 0) << "the replacement turned the main loop";
    EXPECT_FALSE(work->startInBackground([] {})) << "the old hub's engine was stopped and its threads joined";
    {
        const HangWatch watch("the due timer", 30);
        EXPECT_TRUE(runUntil([&] { return timerRuns > 0; }));
    }
    EXPECT_EQ(timerRuns, 1);
    EXPECT_EQ(seenByTimer, qv::commonAppDelegate::calDataManger()) << "the timer found the new hub";
    settle();
    EXPECT_FALSE(handedOverWorkRan) << "the stopped engine's thread gave its main-thread work up";
}

}  // namespace
