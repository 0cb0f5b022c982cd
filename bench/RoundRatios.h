#pragma once
// The ratio of the client's figure to its anchor's, round by round: a benchmark that times
// both sides alternately, each round on its own, reports the median ratio with the lowest and
// the highest, so that one round slowed by a busy machine does not move the figure.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qvbench {

class RoundRatios {
public:
    // One round's ratio: client seconds ÷ anchor seconds (a time ratio, lower is better) or,
    // with `speed`, anchor seconds ÷ client seconds (a rate ratio, higher is better).
    void add(double clientSeconds, double anchorSeconds, bool speed = false) {
        if (clientSeconds <= 0 || anchorSeconds <= 0) return;
        ratios_.push_back(speed ? anchorSeconds / clientSeconds : clientSeconds / anchorSeconds);
    }
    bool empty() const { return ratios_.empty(); }
    size_t rounds() const { return ratios_.size(); }
    double median() const {
        std::vector<double> sorted = ratios_;
        std::sort(sorted.begin(), sorted.end());
        const size_t middle = sorted.size() / 2;
        return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
    double min() const { return *std::min_element(ratios_.begin(), ratios_.end()); }
    double max() const { return *std::max_element(ratios_.begin(), ratios_.end()); }
    // "ratio 0.91 (min 0.85, max 0.97, 10 rounds; goal >= 0.8)".
    std::string describe(const char* goal) const {
        char text[160];
        std::snprintf(text, sizeof text, "ratio %.2f (min %.2f, max %.2f, %zu rounds; goal %s)", median(), min(), max(),
                      rounds(), goal);
        return text;
    }

private:
    std::vector<double> ratios_;
};

}  // namespace qvbench
