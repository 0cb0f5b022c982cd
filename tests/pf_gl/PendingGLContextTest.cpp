// A GL context made in the background: a wait sees the maker's result or runs out, and a
// program's end can wait for every making still running.
#include "platform/gl/GLContext.h"
#include "platform/gl/PendingGLContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace pf {
namespace {

// A maker that runs until `release` is set, then refuses.
PendingGLContext::Maker heldMaker(std::atomic<bool>& release, std::atomic<bool>& ended) {
    return [&release, &ended](Error* error) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *error = Error{GLContext::kErrorDomain, 7, "no driver", nullptr};
        ended = true;
        return std::shared_ptr<GLContext>();
    };
}

TEST(PendingGLContextTest, AWaitSeesTheMakersErrorOrRunsOut) {
    std::atomic<bool> release = false;
    std::atomic<bool> ended = false;
    auto pending = PendingGLContext::start({}, heldMaker(release, ended));
    Error late;
    EXPECT_EQ(pending->wait(0.01, &late), nullptr);
    EXPECT_EQ(late.code, 2) << "the wait ran out";
    EXPECT_FALSE(pending->isFinished());
    release = true;
    Error error;
    EXPECT_EQ(pending->wait(30, &error), nullptr);
    EXPECT_EQ(error.code, 7) << "the maker's own error";
    EXPECT_TRUE(pending->isFinished());
}

TEST(PendingGLContextTest, TheEndWaitsForEveryMakingStillRunning) {
    std::atomic<bool> release = false;
    std::atomic<bool> ended = false;
    auto pending = PendingGLContext::start({}, heldMaker(release, ended));
    EXPECT_FALSE(PendingGLContext::waitForAll(0.01)) << "a making runs";
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        release = true;
    });
    EXPECT_TRUE(PendingGLContext::waitForAll(30));
    EXPECT_TRUE(ended) << "the wait ended only after the making";
    releaser.join();
    EXPECT_TRUE(PendingGLContext::waitForAll(0)) << "nothing runs any more";
}

}  // namespace
}  // namespace pf
