/*
 * Checks that pf::PostAndReply runs work off the main thread and then hands its result to a
 * receiver on the main thread, provided the receiver still exists. The reply needs the main loop
 * to turn, which the tests do through runUntil.
 */
#include "platform/time/PostAndReply.h"
#include "platform/time/RunLoop.h"
#include "support/VirtualTimeTest.h"

#include <atomic>
#include <latch>
#include <memory>
#include <string>

namespace {

using PostAndReplyTest = qvtest::VirtualTimeTest;

struct Screen {
    std::string shown;
    bool repliedOnMain = false;
};

TEST_F(PostAndReplyTest, WorkRunsInTheBackgroundAndItsResultReachesALiveReceiverOnMain) {
    auto screen = std::make_shared<Screen>();
    std::atomic<bool> workedOffMain{false};
    pf::PostAndReply::run(
        screen,
        [&] {
            workedOffMain = !pf::RunLoop::isMainThread();
            return std::make_unique<std::string>("rows");  // move-only results are fine
        },
        [](Screen& receiver, std::unique_ptr<std::string> rows) {
            receiver.shown = *rows;
            receiver.repliedOnMain = pf::RunLoop::isMainThread();
        });
    EXPECT_TRUE(screen->shown.empty()) << "nothing runs inside the call";
    ASSERT_TRUE(runUntil([&] { return !screen->shown.empty(); }));
    EXPECT_TRUE(workedOffMain);
    EXPECT_TRUE(screen->repliedOnMain);
}

TEST_F(PostAndReplyTest, AReceiverGoneBeforeTheReplyIsNotCalledButTheWorkStillRuns) {
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Screen> watch = screen;
    std::latch closed(1);
    std::atomic<bool> workDone{false};
    std::atomic<int> replies{0};
    pf::PostAndReply::run(
        screen,
        [&] {
            // Holds the work until the test has dropped its reference, so the receiver is certain
            // to be gone before a reply is due.
            closed.wait();
            workDone = true;
        },
        [&](Screen&) { ++replies; });
    screen.reset();  // the screen closes while its work runs
    closed.count_down();
    ASSERT_TRUE(runUntil([&] { return workDone.load(); }));
    // workDone is set before the work returns, so a wrong reply could still follow it and the
    // count must not be checked yet.
    settle();
    EXPECT_EQ(replies.load(), 0);
    // Shows that the call kept no owning reference to the receiver.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
