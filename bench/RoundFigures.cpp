/*
 * Collects the figures of each round and turns them into one tab-separated row for a goal. The two
 * lists are paired by index, and equal lengths are the sign that an anchor was measured, so one
 * collection should use only one form of add. printRow derives a ratio for each round and takes
 * the spread and the verdict from those, not from the totals. Figures stay in the unit they were
 * added in until shown scales them.
 */
#include "bench/RoundFigures.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace qvbench {

namespace {

// Takes a copy, so sorting leaves the rounds in order. The list must not be empty, since middle -
// 1 would wrap around; printRow checks that first. For 4, 1, 3, 2 the result is 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string twoDecimals(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

void RoundFigures::add(double ours, double anchor) {
    ours_.push_back(ours);
    anchor_.push_back(anchor);
}

void RoundFigures::add(double ours) { ours_.push_back(ours); }

double RoundFigures::oursTotal() const { return std::accumulate(ours_.begin(), ours_.end(), 0.0); }
double RoundFigures::anchorTotal() const { return std::accumulate(anchor_.begin(), anchor_.end(), 0.0); }

// With the default unit 0.016 is shown as "16.00 ms".
std::string RoundFigures::shown(double added) const { return twoDecimals(added * unit_.scale) + " " + unit_.name; }

// Speeds are turned round so that higher is better: 2 s for the anchor and 1 s for ours give 2.
// Without a limit or a complete anchor the result is empty.
std::vector<double> RoundFigures::ratios(const Goal& goal) const {
    std::vector<double> ratios;
    const bool anchored = anchor_.size() == ours_.size();
    for (size_t round = 0; round < ours_.size(); ++round) {
        if (goal.isLimit()) {
            ratios.push_back(ours_[round] / goal.ratio);
        } else if (anchored) {
            ratios.push_back(goal.isSpeed() ? anchor_[round] / ours_[round] : ours_[round] / anchor_[round]);
        }
    }
    return ratios;
}

std::string RoundFigures::goalText(const Goal& goal) const {
    switch (goal.kind) {
        case Goal::Kind::timeAtMost: return "<= " + twoDecimals(goal.ratio);
        case Goal::Kind::speedAtLeast: return ">= " + twoDecimals(goal.ratio);
        case Goal::Kind::below: return "< " + shown(goal.ratio);
        case Goal::Kind::within: return "<= " + shown(goal.ratio);
        case Goal::Kind::none:
        case Goal::Kind::noneOnSpeeds: return "none set";
    }
    return "";
}

void RoundFigures::printRow(const std::string& what, const Goal& goal) const {
    if (ours_.empty()) return;
    const std::vector<double> ratios = this->ratios(goal);
    if (ratios.empty() && goal.isSet()) return;
    const std::string anchor = goal.isLimit()              ? shown(goal.ratio) + " (limit)"
                               : anchor_.size() == ours_.size() ? shown(median(anchor_))
                                                                : "none";
    std::string low = "-", middle = "-", high = "-", met = "-";
    if (!ratios.empty()) {
        const double centre = median(ratios);
        low = twoDecimals(*std::min_element(ratios.begin(), ratios.end()));
        middle = twoDecimals(centre);
        high = twoDecimals(*std::max_element(ratios.begin(), ratios.end()));
        if (goal.isSet()) {
            // Limits are compared with 1 because their ratios are already divided by the limit: 20
            // ms against 16 ms gives 1.25, hence "no". The other goals compare the median with the
            // goal's own ratio.
            const bool within = goal.kind == Goal::Kind::below  ? centre < 1
                                : goal.isLimit()                ? centre <= 1
                                : goal.isSpeed()                ? centre >= goal.ratio
                                                                : centre <= goal.ratio;
            met = within ? "yes" : "no";
        }
    }
    std::fprintf(stderr, "qvbench-row\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", what.c_str(), shown(median(ours_)).c_str(),
                 anchor.c_str(), low.c_str(), middle.c_str(), high.c_str(), goalText(goal).c_str(), met.c_str());
}

}  // namespace qvbench
