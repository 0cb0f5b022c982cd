/*
 * Draws a section's header as a small button, a wide title button and a thin line at the bottom,
 * and passes taps on either button to a weakly held delegate.
 */
#include "phonebook/SectionHeaderView.h"

#include "common/QVCommon.h"
#include "config/CommonAppConfig.h"
#include "phonebook/SectionHeaderViewDelegate.h"

#include "platform/ui/Button.h"

namespace qv {

namespace {

constexpr pf::Color kGray{0.5, 0.5, 0.5};

}  // namespace

SectionHeaderView::SectionHeaderView() : SectionHeaderView(pf::Rect{}) {}

SectionHeaderView::SectionHeaderView(pf::Rect frame) : pf::View(frame) {
    setBackgroundColor(QVCommon::dynamicWhiteColor());
    initLayout();
}

void SectionHeaderView::initLayout() {
    // Widths follow the screen, not the frame passed in.
    const double width = CommonAppConfig::getScreenWidth();
    imgBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(10, 10, 24, 24));
    expandButton_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(39, 2, width - 39, kHeight));
    expandButton_->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    expandButton_->setTitleColor(kGray);
    for (const auto& button : {imgBtn_, expandButton_}) {
        // The handler holds a bare this, so the buttons must not fire after the view is gone.
        button->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control&) { tapped(); });
        addSubview(button);
    }
    auto line = std::make_shared<pf::View>(pf::Rect(0, kHeight - 0.5, width, 0.5));
    line->setBackgroundColor(pf::Color(0, 0, 0, 0.5));
    addSubview(line);
}

void SectionHeaderView::tapped() {
    // Whichever button was tapped, the delegate receives expandButton_; once the delegate is gone,
    // a tap does nothing.
    if (const auto delegate = delegateSHV_.lock()) delegate->clickExpandButton(*expandButton_);
}

}  // namespace qv
