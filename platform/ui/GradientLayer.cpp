/*
 * Works out where each gradient colour sits, on demand, without changing the stored locations.
 */
#include "platform/ui/GradientLayer.h"

namespace pf {

std::vector<double> GradientLayer::resolvedLocations() const {
    if (locations_.size() == colors_.size()) return locations_;
    std::vector<double> spread;
    const size_t count = colors_.size();
    // Three colours give 0, 0.5 and 1; a lone colour gets 0, since 0 / 0 would be NaN.
    for (size_t i = 0; i < count; ++i) spread.push_back(count == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(count - 1));
    return spread;
}

}  // namespace pf
