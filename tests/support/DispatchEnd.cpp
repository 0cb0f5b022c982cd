// In every test program of the client: after the last test, the program ends its dispatch
// queues as the application's end does (pf::finishDispatchForExit): work a test left on the
// global queues (a page download still sweeping, a listing answering late) runs out while the
// main loop turns for it, and the pool's threads are joined. No pool thread may still run
// while the program's static objects are destroyed: one that reads them then crashes the
// program after every test passed.
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/time/ThreadPool.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr double kDispatchEndSeconds = 60;
constexpr double kTurnSeconds = 0.005;

class DispatchEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (!drainPool()) {
            ADD_FAILURE() << "the global queues still ran work " << kDispatchEndSeconds << " s after the last test";
            return;  // joining would wait for that work without a bound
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
