// In every test program of the client: after the last test, the program ends its dispatch
// queues as the application's end does (pf::finishDispatchForExit): work a test left on the
// global queues (a page download still sweeping, a listing answering late) runs out while the
// main loop turns for it, and the pool's threads are joined. No pool thread may still run
// while the program's static objects are destroyed: one that reads them then crashes the
// program after every test passed. Work still running when the bound passes (a request
// waiting out its retry pauses against a server the test has stopped) is not waited for: the
// program then ends at once with the tests' result, its static objects left as they are.
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/time/ThreadPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kDispatchEndSeconds = 20;
constexpr double kTurnSeconds = 0.005;

class DispatchEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (!drainPool()) {
            // Joining would wait for that work without a bound, and destroying the statics
            // under it would crash: end the process as it stands.
            std::fprintf(stderr, "the global queues still ran work %.0f s after the last test: ending at once\n",
                         kDispatchEndSeconds);
            std::fflush(nullptr);
            std::_Exit(::testing::UnitTest::GetInstance()->Passed() ? EXIT_SUCCESS : EXIT_FAILURE);
        }
        pf::finishDispatchForExit();
    }

private:
    // Turns the main loop (pool work may wait for it) until the pool is idle or the bound passes.
    static bool drainPool() {
        auto& pool = pf::ThreadPool::shared();
        const auto main = pf::RunLoop::main();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDispatchEndSeconds);
        while (!pool.isIdle()) {
            if (std::chrono::steady_clock::now() >= giveUp) return false;
            (void)main->runSlice(kTurnSeconds);
        }
        return true;
    }
};

[[maybe_unused]] auto* const kDispatchEnd = ::testing::AddGlobalTestEnvironment(new DispatchEnd);

}  // namespace
