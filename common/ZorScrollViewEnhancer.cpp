/*
 * Claims points inside its bounds for scrollView_; without one, they miss too.
 */
#include "common/ZorScrollViewEnhancer.h"

#include "platform/ui/ScrollView.h"

namespace qv {

std::shared_ptr<pf::View> ZorScrollViewEnhancer::hitTest(pf::Point point) {
    if (!pointInside(point)) return nullptr;
    return scrollView_;
}

}  // namespace qv
