/*
 * Converts a touch's current and previous window locations into a view's coordinates; the null
 * source passed to convertPointFromView stands for the window.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace pf {

Point Touch::locationInView(const View* target) const {
    return target ? target->convertPointFromView(windowLocation, nullptr) : windowLocation;
}

Point Touch::previousLocationInView(const View* target) const {
    return target ? target->convertPointFromView(previousWindowLocation, nullptr) : previousWindowLocation;
}

}  // namespace pf
