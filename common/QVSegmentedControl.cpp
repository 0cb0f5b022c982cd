/*
 * Translates between platform segment positions and the numbers callers use, in both directions.
 * With two segments, setting 2 selects position 1, which reads back as 2; position 0 is the same
 * on both sides.
 */
#include "common/QVSegmentedControl.h"

namespace qv {

namespace {
constexpr int64_t kSecondOfTwo = 2;
}  // namespace

void QVSegmentedControl::setSelectedSegmentIndex(int64_t index) {
    pf::SegmentedControl::setSelectedSegmentIndex(isTwoSegment() && index == kSecondOfTwo ? 1 : index);
    sendActionsForControlEvents(pf::ControlEventValueChanged);
}

int64_t QVSegmentedControl::selectedSegmentIndex() const {
    const int64_t index = pf::SegmentedControl::selectedSegmentIndex();
    return isTwoSegment() && index == 1 ? kSecondOfTwo : index;
}

void QVSegmentedControl::ChangeSegmentFont(pf::SegmentedControl& /*control*/) {}

void QVSegmentedControl::touchesBegan(const pf::Touches& touches) {
    oldSelectedSegmentIndex_ = selectedSegmentIndex();
    pf::SegmentedControl::touchesBegan(touches);
}

void QVSegmentedControl::touchesEnded(const pf::Touches& touches) {
    // Read before the base class handles the touch, since that may move the selection; the
    // comparison below then tells a repeated tap from a change.
    oldSelectedSegmentIndex_ = selectedSegmentIndex();
    pf::SegmentedControl::touchesEnded(touches);
    if (selectedSegmentIndex() == oldSelectedSegmentIndex_) sendActionsForControlEvents(pf::ControlEventValueChanged);
}

}  // namespace qv
