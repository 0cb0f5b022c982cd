#include "platform/time/LoopTurnBan.h"
#include "platform/time/NoTurnMutex.h"
#include "support/VirtualTimeTest.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

using LoopTurnBanTest = qvtest::VirtualTimeTest;

// Every way of turning the main loop, made while a lock that forbids it is held (or inside a
// ban such as a destructor's), stops the process at once, naming the turn and the ban: a timer
// due there that asked for the lock would wait on its own thread for ever.
TEST_F(LoopTurnBanTest, ATurnUnderABanStopsTheProcessNamingBoth) {
#if !(defined(QV_MAIN_THREAD_CHECKS) && QV_MAIN_THREAD_CHECKS)
    GTEST_SKIP() << "this build checks nothing (a Release build)";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto loop = pf::RunLoop::main();
    const std::pair<const char*, std::function<void()>> turns[] = {
        {"runSlice", [&] { (void)loop->runSlice(0.01); }},
        {"runFor", [&] { (void)loop->runFor(0.01); }},
        {"runUntil", [&] { (void)loop->runUntil([] { return true; }, 1); }},
        {"runPending", [&] { (void)loop->runPending(); }},
        {"runWhile", [&] { loop->runWhile([] {}); }},
    };
    for (const auto& [name, turn] : turns) {
        EXPECT_DEATH(
            {
                pf::NoTurnMutex lock("the test's lock");
                std::lock_guard guard(lock);
                turn();
            },
            std::string(name) + " turned a run loop inside the test's lock")
            << name;
    }
    EXPECT_DEATH(
        {
            const pf::LoopTurnBan destroying("a destructor");
            pf::NoTurnRecursiveMutex lock("a recursive lock");
            { std::lock_guard guard(lock); }
            (void)loop->runSlice(0.01);
        },
        "runSlice turned a run loop inside a destructor");
}

// Bans belong to their thread and end with their scope or lock: the loop turns again after.
TEST_F(LoopTurnBanTest, BansEndWithTheirScopeAndBelongToTheirThread) {
    pf::NoTurnMutex lock("the test's lock");
    {
        std::lock_guard guard(lock);
        EXPECT_STREQ(pf::LoopTurnBan::current(), "the test's lock");
        {
            const pf::LoopTurnBan inner("an inner ban");
            EXPECT_STREQ(pf::LoopTurnBan::current(), "an inner ban");
        }
        EXPECT_STREQ(pf::LoopTurnBan::current(), "the test's lock");
        const char* other = "unset";
        std::thread([&] { other = pf::LoopTurnBan::current(); }).join();
        EXPECT_EQ(other, nullptr) << "another thread is not banned";
    }
    EXPECT_EQ(pf::LoopTurnBan::current(), nullptr);
    bool ran = false;
    pf::RunLoop::main()->post([&] { ran = true; });
    EXPECT_TRUE(runUntil([&] { return ran; }));
}

// A thread waiting for the main thread gives the work up when it is stopped before the work
// began, so that its owner can join it without turning the main loop; work that began is
// waited for; work that gets its turn runs.
TEST_F(LoopTurnBanTest, AStoppableSyncToTheMainQueueGivesUpAtTheStop) {
    std::stop_source stop;
    std::atomic<int> answer{-1};
    bool ran = false;
    std::thread waiter([&] { answer = pf::DispatchQueue::main()->sync([&] { ran = true; }, stop.get_token()) ? 1 : 0; });
    while (pf::RunLoop::main()->pendingTaskCount() == 0) std::this_thread::yield();
    stop.request_stop();
    waiter.join();  // the main loop never turned
    EXPECT_EQ(answer, 0);
    settle();  // the handed-over task comes round now and does nothing
    EXPECT_FALSE(ran);

    std::stop_source running;
    std::atomic<bool> began{false};
    std::atomic<bool> finished{false};
    std::thread caller([&] {
        answer = pf::DispatchQueue::main()->sync(
                     [&] {
                         began = true;
                         running.request_stop();  // the stop comes while the work runs
                         finished = true;
                     },
                     running.get_token())
                     ? 1
                     : 0;
    });
    EXPECT_TRUE(runUntil([&] { return began.load(); }));
    caller.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(answer, 1) << "work that began is waited for";

    EXPECT_TRUE(pf::DispatchQueue::main()->sync([&] { ran = true; }, std::stop_token{})) << "inline on main";
    EXPECT_TRUE(ran);
    EXPECT_FALSE(pf::DispatchQueue::main()->sync([] {}, running.get_token())) << "stopped before: not run";
}

}  // namespace
