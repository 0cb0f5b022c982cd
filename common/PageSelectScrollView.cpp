/*
 * Lays out a row of tab buttons inside a scroll view and keeps the selected tab and the overflow
 * arrows up to date. refreshView throws the old buttons away and builds new ones from `tabItems_`,
 * `btnWidth_` and `selectedTabIndex_`. A tap goes through btnClick, which only switches the
 * enabled state of the existing buttons before it tells the delegate. The button's tag carries the
 * tab index between the two.
 */
#include "common/PageSelectScrollView.h"

#include "common/QVButton.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

namespace qv {

namespace {

std::shared_ptr<pf::ImageView> arrow(const char* name, double x) {
    auto view = std::make_shared<pf::ImageView>(pf::Rect(x, 0, PageSelectScrollView::kArrowWidth, PageSelectScrollView::kHeight));
    view->setImage(QVCommon::createDarkModeImage(name));
    // Starts hidden; reSetOverFlowView decides later whether the arrow shows.
    view->setHidden(true);
    return view;
}

}  // namespace

PageSelectScrollView::PageSelectScrollView(pf::Rect frame) : pf::View(frame) {
    const double width = frame.width();
    backView_ = std::make_shared<pf::ImageView>(pf::Rect(0, 0, width, kHeight));
    backView_->setImage(QVCommon::createDarkModeImage("PageSelectScrollViewBackground").resizableWithCapInsets({0, 4, 0, 4}));
    addSubview(backView_);
    scrollView_ = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, width, kHeight));
    scrollView_->setBackgroundColor(pf::Color::clear());
    addSubview(scrollView_);
    overFlowLeftView_ = arrow("PageNumberOverFlowLeft", 0);
    overFlowRightView_ = arrow("PageNumberOverFlowRight", backView_->frame().width() - kArrowWidth);
    addSubview(overFlowLeftView_);
    addSubview(overFlowRightView_);
}

void PageSelectScrollView::setFrame(pf::Rect frame) {
    pf::View::setFrame(frame);
    // This works in both directions: a later frame with a positive height shows the strip again,
    // even if a caller had hidden it by setHidden.
    if (commonAppDelegate::isIPad()) setHidden(frame.height() <= 0);
}

void PageSelectScrollView::refreshView() {
    const double width = bounds().width();
    backView_->setFrame(pf::Rect(0, 0, width, kHeight));
    scrollView_->setFrame(pf::Rect(0, 0, width, kHeight));
    overFlowRightView_->setFrame(pf::Rect(width - kArrowWidth, 0, kArrowWidth, kHeight));
    // A copy of the list, because removing a view changes the scroll view's own list during the
    // loop.
    const std::vector<std::shared_ptr<pf::View>> old = scrollView_->subviews();
    for (const auto& view : old) view->removeFromSuperview();
    if (tabItems_.empty()) {
        scrollView_->setContentSize({kEmptyContentWidth, kHeight});
        return;
    }
    pf::View* self = this;  // the buttons are parts of this strip and go before it
    for (size_t i = 0; i < tabItems_.size(); ++i) {
        const auto index = static_cast<int64_t>(i);
        std::shared_ptr<QVButton> button = QVButton::createNewQVButtonPageSelect();
        button->setTitle(tabItems_[i], pf::ControlStateNormal);
        // With the default width of 64, the button of index 2 starts at 2 * 64 + 10 = 138.
        button->setFrame(pf::Rect(btnWidth_ * static_cast<double>(i) + kEdge, 0, btnWidth_, kHeight));
        button->setTag(index);
        button->addTarget(pf::ControlEventTouchUpInside, [self](pf::Control& sender) {
            static_cast<PageSelectScrollView*>(self)->btnClick(static_cast<pf::Button&>(sender));
        });
        button->setEnabled(index != selectedTabIndex_);
        scrollView_->addSubview(button);
    }
    scrollView_->setContentSize({btnWidth_ * static_cast<double>(tabItems_.size()) + 2 * kEdge, kHeight});
    reSetOverFlowView();
}

void PageSelectScrollView::reSetOverFlowView() {
    const double x = scrollView_->contentOffset().x;
    // How far the content can scroll. Six tabs of 64 give 6 * 64 + 20 = 404, so a strip 320 wide
    // has 84 beyond it: the right arrow shows while the offset is below 84, the left one once it
    // is above 0. If everything fits, the value is 0 or less and the right arrow stays hidden.
    const double beyond = scrollView_->contentSize().width - bounds().width();
    overFlowLeftView_->setHidden(!(x > 0));
    overFlowRightView_->setHidden(x >= beyond || beyond <= 0);
}

void PageSelectScrollView::btnClick(pf::Button& button) {
    if (tabItems_.empty()) {
        scrollView_->setContentSize({kEmptyContentWidth, kHeight});
        return;
    }
    // Set before the loop and the delegate call, as both depend on the new index: the loop to
    // disable the tapped tab and enable the others, the delegate to read it.
    selectedTabIndex_ = button.tag();
    for (const auto& view : scrollView_->subviews()) {
        if (auto* tab = dynamic_cast<QVButton*>(view.get())) tab->setEnabled(tab->tag() != selectedTabIndex_);
    }
    reSetOverFlowView();
    if (std::shared_ptr<PageSelectScrollViewDelegate> delegate = delegate_.lock()) delegate->pageSelectScrollViewClicked();
}

}  // namespace qv
