#pragma once
// Times a piece of the client's work beside its anchor doing the same work in the same run:
// the order of the two sides alternates from round to round, so that neither always runs on
// the other's leftovers; the report prints both figures and their ratio.

#include "bench/Elapsed.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace qvbench {

// Alternates the order of the two sides each round and sums their times.
template <class Client, class Anchor>
inline bool timeBoth(benchmark::State& state, Client client, Anchor anchor, double& clientSeconds, double& anchorSeconds) {
    bool succeeded = client() && anchor();
    int round = 0;
    for (auto _ : state) {
        const bool clientFirst = ++round % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = Clock::now();
            if ((side == 0) == clientFirst) {
                succeeded = client() && succeeded;
                clientSeconds += secondsSince(start);
            } else {
                succeeded = anchor() && succeeded;
                anchorSeconds += secondsSince(start);
            }
        }
    }
    return succeeded;
}

inline void report(benchmark::State& state, const char* what, const char* anchorName, double clientSeconds,
                   double anchorSeconds, double goal) {
    const double rounds = static_cast<double>(state.iterations());
    state.counters["client_ms"] = clientSeconds / rounds * 1e3;
    state.counters["anchor_ms"] = anchorSeconds / rounds * 1e3;
    state.counters["ratio"] = clientSeconds / anchorSeconds;
    std::fprintf(stderr, "%s: client %.2f ms, %s %.2f ms, ratio %.2f (goal <= %.1f)\n", what,
                 clientSeconds / rounds * 1e3, anchorName, anchorSeconds / rounds * 1e3, clientSeconds / anchorSeconds,
                 goal);
}

}  // namespace qvbench
