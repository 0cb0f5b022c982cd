#pragma once
// The figures of a benchmark whose work and anchor run in alternating rounds: each round's two
// figures, and the lines `scripts/bench` reads of each benchmark it runs in a process of its
// own, one a goal ("qvbench-row" and tab-separated fields: what, ours, the anchor or the limit,
// the ratio's minimum, median and maximum over the rounds, the goal, and whether the median
// meets it; figures with their unit).
//
// A goal is
//   - a ratio of times, ours over the anchor's, at most some figure (`Goal::atMost`), or a ratio
//     of speeds, the anchor's time over ours, at least some figure (`Goal::atLeast`, as for
//     transfers against curl);
//   - a limit of our own figure, with no anchor or beside it (`Goal::below`, `Goal::within`: a
//     peak of memory, a frame's 16 ms, a share of a core), in the figures' unit; the row's
//     anchor is the limit and its ratios ours over the limit;
//   - none (`Goal::none`, `Goal::noneOnSpeeds`): the row shows the figures and says that no
//     goal is set.
//
// Figures are added in a unit of their own (`Unit`): seconds, shown in milliseconds, unless the
// figures were made with another.

#include <string>
#include <vector>

namespace qvbench {

// The least number of alternating rounds a side-by-side benchmark runs.
constexpr int kRounds = 10;

struct Goal {
    enum class Kind { timeAtMost, speedAtLeast, below, within, none, noneOnSpeeds };
    Kind kind = Kind::timeAtMost;
    double ratio = 1;  // the limit, for `below` and `within`

    static Goal atMost(double ratio) { return {Kind::timeAtMost, ratio}; }
    static Goal atLeast(double ratio) { return {Kind::speedAtLeast, ratio}; }
    // Ours under `limit` (strictly, or at most `limit`), in the unit the figures were added in.
    static Goal below(double limit) { return {Kind::below, limit}; }
    static Goal within(double limit) { return {Kind::within, limit}; }
    // No goal: the ratio shown is ours over the anchor's time, or the anchor's time over ours.
    static Goal none() { return {Kind::none, 0}; }
    static Goal noneOnSpeeds() { return {Kind::noneOnSpeeds, 0}; }

    [[nodiscard]] bool isLimit() const { return kind == Kind::below || kind == Kind::within; }
    [[nodiscard]] bool isSpeed() const { return kind == Kind::speedAtLeast || kind == Kind::noneOnSpeeds; }
    [[nodiscard]] bool isSet() const { return kind != Kind::none && kind != Kind::noneOnSpeeds; }
};

// What the added figures are and how a row shows them: `shown` = added × `scale`, in `name`.
struct Unit {
    const char* name;
    double scale;

    static Unit seconds() { return {"ms", 1e3}; }
    static Unit mebibytes() { return {"MiB", 1}; }
    static Unit percentOfACore() { return {"% of a core", 1}; }
};

class RoundFigures {
public:
    RoundFigures() = default;
    explicit RoundFigures(Unit unit) : unit_(unit) {}

    // One round: ours and the anchor's figure, or ours alone (a benchmark with no anchor, or
    // whose goal is a limit).
    void add(double ours, double anchor);
    void add(double ours);

    [[nodiscard]] size_t rounds() const { return ours_.size(); }
    [[nodiscard]] double oursTotal() const;
    [[nodiscard]] double anchorTotal() const;

    // The row of `scripts/bench` on standard error; nothing without a round, or with a time or
    // speed goal but no anchor.
    void printRow(const std::string& what, const Goal& goal) const;

private:
    [[nodiscard]] std::string shown(double added) const;
    [[nodiscard]] std::vector<double> ratios(const Goal& goal) const;
    [[nodiscard]] std::string goalText(const Goal& goal) const;

    Unit unit_ = Unit::seconds();
    std::vector<double> ours_;
    std::vector<double> anchor_;
};

}  // namespace qvbench
