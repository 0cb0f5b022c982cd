#pragma once
// The clock every benchmark times its work and its anchor's with.

#include <chrono>

namespace qvbench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace qvbench
