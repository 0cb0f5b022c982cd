#pragma once
// The share-range choice. A two-segment control speaks the numbers of the three-segment one
// whose middle choice is missing: its second segment reads and is set as 2 (1 is taken as 2
// too). Every selection made in code sends value changed, and so does a tap on the segment
// already selected; a tap on another segment sends it once, by the platform.

#include "platform/ui/SegmentedControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class QVSegmentedControl : public pf::SegmentedControl {
public:
    explicit QVSegmentedControl(std::vector<std::string> items) : pf::SegmentedControl(std::move(items)) {}

    void setSelectedSegmentIndex(int64_t index) override;
    int64_t selectedSegmentIndex() const;

    // The selected index read just before the last touch ended.
    int64_t oldSelectedSegmentIndex() const { return oldSelectedSegmentIndex_; }
    void setOldSelectedSegmentIndex(int64_t index) { oldSelectedSegmentIndex_ = index; }

    // Kept for the editors that call it; changes nothing.
    static void ChangeSegmentFont(pf::SegmentedControl& control);

    void touchesBegan(const pf::Touches& touches) override;
    void touchesEnded(const pf::Touches& touches) override;

private:
    bool isTwoSegment() const { return numberOfSegments() == 2; }

    int64_t oldSelectedSegmentIndex_ = 0;
};

}  // namespace qv
