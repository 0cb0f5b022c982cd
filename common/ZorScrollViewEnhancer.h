#pragma once
// A transparent view that hands every touch inside its bounds to one scroll view, so that the
// scroll view also receives touches that land outside its own frame (a paging strip wider
// than its pages). Touches outside the enhancer pass to the views behind.

#include "platform/ui/View.h"

#include <memory>

namespace pf {
class ScrollView;
}  // namespace pf

namespace qv {

class ZorScrollViewEnhancer : public pf::View {
public:
    using pf::View::View;

    const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }
    void setScrollView(std::shared_ptr<pf::ScrollView> scrollView) { scrollView_ = std::move(scrollView); }

    std::shared_ptr<pf::View> hitTest(pf::Point point) override;

private:
    std::shared_ptr<pf::ScrollView> scrollView_;
};

}  // namespace qv
