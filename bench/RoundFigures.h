#pragma once
// The figures of a benchmark whose work and anchor run in alternating rounds: each round's two
// times, and the one line `scripts/bench` reads of each benchmark it runs in a process of its
// own ("qvbench-row" and tab-separated fields: what, ours in ms, the anchor in ms, the ratio's
// minimum, median and maximum over the rounds, the goal, and whether the median meets it).
//
// A goal is a ratio of times, ours over the anchor's, at most some figure (`Goal::atMost`), or
// a ratio of speeds, the anchor's time over ours, at least some figure (`Goal::atLeast`, as
// for transfers against curl).

#include <string>
#include <vector>

namespace qvbench {

// The least number of alternating rounds a side-by-side benchmark runs.
constexpr int kRounds = 10;

struct Goal {
    enum class Kind { timeAtMost, speedAtLeast };
    Kind kind = Kind::timeAtMost;
    double ratio = 1;

    static Goal atMost(double ratio) { return {Kind::timeAtMost, ratio}; }
    static Goal atLeast(double ratio) { return {Kind::speedAtLeast, ratio}; }
};

class RoundFigures {
public:
    void add(double oursSeconds, double anchorSeconds);

    [[nodiscard]] size_t rounds() const { return ours_.size(); }
    [[nodiscard]] double oursTotal() const;
    [[nodiscard]] double anchorTotal() const;

    // The row of `scripts/bench` on standard error; nothing without a round.
    void printRow(const std::string& what, const Goal& goal) const;

private:
    std::vector<double> ours_;
    std::vector<double> anchor_;
};

}  // namespace qvbench
