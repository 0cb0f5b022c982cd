#pragma once
// The header of one section of the group list, 44 points high on the dynamic white: the
// 24 × 24 arrow at (10, 10) and the title button from x 39 to the screen's right edge, gray and
// left-aligned, over a 0.5-point black line at half opacity along the bottom. A tap on either
// tells the delegate (with the title button). Main thread only.

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

namespace pf {
class Button;
}

namespace qv {

class SectionHeaderViewDelegate;

class SectionHeaderView : public pf::View {
public:
    static constexpr double kHeight = 44;

    SectionHeaderView();
    explicit SectionHeaderView(pf::Rect frame);

    int64_t sectionIndex() const { return sectionIndex_; }
    void setSectionIndex(int64_t index) { sectionIndex_ = index; }
    void setDelegateSHV(std::weak_ptr<SectionHeaderViewDelegate> delegate) { delegateSHV_ = std::move(delegate); }

    const std::shared_ptr<pf::Button>& imgBtn() const { return imgBtn_; }
    const std::shared_ptr<pf::Button>& expandButton() const { return expandButton_; }

private:
    void initLayout();
    void tapped();

    int64_t sectionIndex_ = 0;
    std::weak_ptr<SectionHeaderViewDelegate> delegateSHV_;
    std::shared_ptr<pf::Button> imgBtn_;
    std::shared_ptr<pf::Button> expandButton_;
};

}  // namespace qv
