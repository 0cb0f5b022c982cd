#pragma once
// Fixture for tests that run on a virtual clock and the main run loop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/time/VirtualClock.h"

namespace qvtest {

class VirtualTimeTest : public ::testing::Test {
protected:
    static constexpr double kTimeoutSeconds = 10;

    void SetUp() override { override_.emplace(clock); }
    // The main loop is the process's: what a test left on it (a delayed task, a timer) must not
    // run inside the next test of the same program.
    void TearDown() override {
        pf::resetDispatchForTesting();
        pf::RunLoop::main()->resetForTesting();
        override_.reset();
    }

    // Turns the main loop until `done` holds, without moving the virtual clock.
    bool runUntil(const std::function<bool()>& done) {
        return pf::RunLoop::main()->runUntil(done, kTimeoutSeconds, pf::RunLoop::VirtualTime::hold);
    }

    // Gives other threads a short real moment to do something wrong (for "did not happen" checks).
    static void settle() { pf::RunLoop::main()->runFor(0.03); }

    std::shared_ptr<pf::VirtualClock> clock = std::make_shared<pf::VirtualClock>();

private:
    std::optional<pf::ScopedClockOverride> override_;
};

}  // namespace qvtest
