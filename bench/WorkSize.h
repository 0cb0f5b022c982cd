#pragma once
// How much work the benchmarks do: the sizes their goals name, or, when QV_BENCH_SMOKE is set
// (CI's smoke run, which checks that every benchmark's work succeeds in one process, not its
// speed), a small part of them.

#include <cstdint>

namespace qvbench {

[[nodiscard]] bool isSmokeRun();

// `full` in a measuring run, `smoke` in a smoke run.
[[nodiscard]] int64_t workSize(int64_t full, int64_t smoke);

}  // namespace qvbench
