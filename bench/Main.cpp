// The benchmarks' entry point: google benchmark's usual flags and console table; the run exits
// with status 1 when any benchmark's work failed, so that a failed transfer is never read as
// a figure.
#include "bench/FailureCountingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    qvbench::FailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& failure : reporter.failures()) std::fprintf(stderr, "benchmark failed: %s\n", failure.c_str());
    return reporter.failures().empty() ? 0 : 1;
}
