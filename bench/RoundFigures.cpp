#include "bench/RoundFigures.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace qvbench {

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void RoundFigures::add(double oursSeconds, double anchorSeconds) {
    ours_.push_back(oursSeconds);
    anchor_.push_back(anchorSeconds);
}

double RoundFigures::oursTotal() const { return std::accumulate(ours_.begin(), ours_.end(), 0.0); }
double RoundFigures::anchorTotal() const { return std::accumulate(anchor_.begin(), anchor_.end(), 0.0); }

void RoundFigures::printRow(const std::string& what, const Goal& goal) const {
    if (ours_.empty()) return;
    const bool speed = goal.kind == Goal::Kind::speedAtLeast;
    std::vector<double> ratios;
    for (size_t round = 0; round < ours_.size(); ++round) {
        ratios.push_back(speed ? anchor_[round] / ours_[round] : ours_[round] / anchor_[round]);
    }
    const double middle = median(ratios);
    const bool met = speed ? middle >= goal.ratio : middle <= goal.ratio;
    std::fprintf(stderr, "qvbench-row\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%s %.3g\t%s\n", what.c_str(), median(ours_) * 1e3,
                 median(anchor_) * 1e3, *std::min_element(ratios.begin(), ratios.end()), middle,
                 *std::max_element(ratios.begin(), ratios.end()), speed ? ">=" : "<=", goal.ratio, met ? "yes" : "no");
}

}  // namespace qvbench
