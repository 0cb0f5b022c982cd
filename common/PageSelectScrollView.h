#pragma once
// A horizontally scrolling strip of equal-width tab buttons, 40 points high, over a stretched
// background, with arrows at either end that show when more tabs lie beyond that edge. The
// tapped tab becomes the selected one (its button disabled: the selected look) and the
// delegate is told. Setters redraw nothing: a caller calls refreshView, which rebuilds the
// buttons for the current width (the scroll position stays). The arrows are evaluated by
// refreshView and after a tap, not while the strip scrolls. Main thread only.

#include "common/PageSelectScrollViewDelegate.h"

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
class ImageView;
class ScrollView;
}  // namespace pf

namespace qv {

class PageSelectScrollView : public pf::View {
public:
    static constexpr double kHeight = 40;
    static constexpr double kArrowWidth = 32;
    static constexpr double kEdge = 10;
    static constexpr double kEmptyContentWidth = 128;

    explicit PageSelectScrollView(pf::Rect frame);

    int64_t selectedTabIndex() const { return selectedTabIndex_; }
    void setSelectedTabIndex(int64_t index) { selectedTabIndex_ = index; }
    const std::vector<std::string>& tabItems() const { return tabItems_; }
    void setTabItems(std::vector<std::string> items) { tabItems_ = std::move(items); }
    double btnWidth() const { return btnWidth_; }
    void setBtnWidth(double width) { btnWidth_ = width; }
    void setDelegatePageSelectScrollView(std::weak_ptr<PageSelectScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<pf::ImageView>& overFlowLeftView() const { return overFlowLeftView_; }
    const std::shared_ptr<pf::ImageView>& overFlowRightView() const { return overFlowRightView_; }
    const std::shared_ptr<pf::ImageView>& backView() const { return backView_; }

    void refreshView();
    void reSetOverFlowView();
    void btnClick(pf::Button& button);

    // On a tablet the strip also hides itself at a height of 0 or less.
    void setFrame(pf::Rect frame) override;

private:
    int64_t selectedTabIndex_ = 0;
    std::vector<std::string> tabItems_;
    std::shared_ptr<pf::ScrollView> scrollView_;
    std::weak_ptr<PageSelectScrollViewDelegate> delegate_;
    std::shared_ptr<pf::ImageView> overFlowLeftView_;
    std::shared_ptr<pf::ImageView> overFlowRightView_;
    std::shared_ptr<pf::ImageView> backView_;
    double btnWidth_ = 64;
};

}  // namespace qv
