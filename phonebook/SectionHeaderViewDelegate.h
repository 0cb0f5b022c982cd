#pragma once
// Told by a section header of the group list that its arrow or title was tapped (with the
// title button). Main thread only.

namespace pf {
class Button;
}

namespace qv {

class SectionHeaderViewDelegate {
public:
    virtual ~SectionHeaderViewDelegate() = default;
    virtual void clickExpandButton(pf::Button& expandButton) = 0;
};

}  // namespace qv
