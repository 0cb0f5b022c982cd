#pragma once
// The console reporter of google benchmark that also counts the benchmarks whose work failed
// (state.SkipWithError), so that the run can end with a failing status and CI notices.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace qvbench {

class FailureCountingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // "name: message" of every failed benchmark, in the order they ran.
    [[nodiscard]] const std::vector<std::string>& failures() const { return failures_; }

private:
    std::vector<std::string> failures_;
};

}  // namespace qvbench
