#pragma once
// Times a piece of the client's work beside its anchor doing the same work in the same run:
// the order of the two sides alternates from round to round, so that neither always runs on
// the other's leftovers; the report prints both figures and their ratio, and the row that
// `scripts/bench` gathers (RoundFigures).

#include "bench/Elapsed.h"
#include "bench/RoundFigures.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace qvbench {

// Alternates the order of the two sides each round (the anchor first in the first round) and
// keeps each round's two times; `prepareClient` and `prepareAnchor` run untimed before their side.
template <class PrepareClient, class Client, class PrepareAnchor, class Anchor>
inline bool timeBothAfter(benchmark::State& state, PrepareClient prepareClient, Client client,
                          PrepareAnchor prepareAnchor, Anchor anchor, RoundFigures& figures) {
    bool succeeded = true;
    int round = 0;
    for (auto _ : state) {
        const bool clientFirst = ++round % 2 == 0;
        double clientSeconds = 0;
        double anchorSeconds = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == clientFirst) {
                prepareClient();
                const auto start = Clock::now();
                succeeded = client() && succeeded;
                clientSeconds = secondsSince(start);
            } else {
                prepareAnchor();
                const auto start = Clock::now();
                succeeded = anchor() && succeeded;
                anchorSeconds = secondsSince(start);
            }
        }
        figures.add(clientSeconds, anchorSeconds);
    }
    return succeeded;
}

// The same without set-up; a first untimed run of each side warms both.
template <class Client, class Anchor>
inline bool timeBoth(benchmark::State& state, Client client, Anchor anchor, RoundFigures& figures) {
    const bool warmed = client() && anchor();
    const auto nothing = [] {};
    return timeBothAfter(state, nothing, client, nothing, anchor, figures) && warmed;
}

// The counters, the line of figures and the row of a goal: a time goal (ours ≤ goal × the
// anchor's) compares the times, a speed goal (ours ≥ goal × the anchor's rate) the rates.
inline void report(benchmark::State& state, const char* what, const char* anchorName, const RoundFigures& figures,
                   const Goal& goal) {
    const double rounds = static_cast<double>(figures.rounds());
    const double clientSeconds = figures.oursTotal();
    const double anchorSeconds = figures.anchorTotal();
    const bool speed = goal.kind == Goal::Kind::speedAtLeast;
    const double ratio = speed ? anchorSeconds / clientSeconds : clientSeconds / anchorSeconds;
    state.counters["client_ms"] = clientSeconds / rounds * 1e3;
    state.counters["anchor_ms"] = anchorSeconds / rounds * 1e3;
    state.counters["ratio"] = ratio;
    std::fprintf(stderr, "%s: client %.2f ms, %s %.2f ms, ratio %.2f (goal %s %.3g)\n", what,
                 clientSeconds / rounds * 1e3, anchorName, anchorSeconds / rounds * 1e3, ratio, speed ? ">=" : "<=",
                 goal.ratio);
    figures.printRow(what, goal);
}

inline void report(benchmark::State& state, const char* what, const char* anchorName, const RoundFigures& figures,
                   double goal) {
    report(state, what, anchorName, figures, Goal::atMost(goal));
}

// The end of a side-by-side benchmark: when its work failed (`done` false), the failure alone and
// no figures (the program then exits with status 1); else the report.
inline void reportOrSkip(benchmark::State& state, bool done, const char* failure, const char* what,
                         const char* anchorName, const RoundFigures& figures, const Goal& goal) {
    if (!done) {
        state.SkipWithError(failure);
        return;
    }
    report(state, what, anchorName, figures, goal);
}

inline void reportOrSkip(benchmark::State& state, bool done, const char* failure, const char* what,
                         const char* anchorName, const RoundFigures& figures, double goal) {
    reportOrSkip(state, done, failure, what, anchorName, figures, Goal::atMost(goal));
}

}  // namespace qvbench
