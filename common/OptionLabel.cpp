/*
 * Keeps a check mark's state and its picture in step. A tap on the covering button and a call from
 * code both end in setSelected, which stores the state, swaps the image and then tells the
 * delegate, which is held weakly. The button and the image label can be replaced, and their
 * setters restore the stacking and the size.
 */
#include "common/OptionLabel.h"

#include "platform/ui/Button.h"

namespace qv {

OptionLabel::OptionLabel(pf::Rect frame) : pf::View(frame) {
    setButton(std::make_shared<pf::Button>());
    imageNonSelected_ = pf::Image::named("multi_select_off");
    imageSelected_ = pf::Image::named("multi_select_on");
    setImageLabel(std::make_shared<ImageLabel>());
    // The first image is set by hand, since setSelected(false) returns early while the state is
    // already false.
    imageLabel_->setImage(imageNonSelected_);
}

void OptionLabel::setSelected(bool selected) {
    if (selected == selected_) return;
    // Stored before the delegate is called, so a delegate that reads selected() gets the new
    // value.
    selected_ = selected;
    if (imageLabel_) imageLabel_->setImage(selected_ ? imageSelected_ : imageNonSelected_);
    if (std::shared_ptr<OptionLabelDelegate> delegate = delegate_.lock()) delegate->optionLabelValueChanged(*this, selected_);
}

void OptionLabel::buttonClicked() { setSelected(!selected_); }

void OptionLabel::setButton(std::shared_ptr<pf::Button> button) {
    if (button == button_) return;
    if (button_) {
        // The old button's handler captures a raw `this`, so it is removed in case someone else
        // still holds that button.
        button_->removeTargets(pf::ControlEventTouchUpInside);
        button_->removeFromSuperview();
    }
    button_ = std::move(button);
    if (!button_) return;
    addSubview(button_);
    // The button is this view's own part: it goes before the view does.
    button_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control&) { buttonClicked(); });
    bringSubviewToFront(button_.get());
    updateMetrics();
}

void OptionLabel::setImageLabel(std::shared_ptr<ImageLabel> imageLabel) {
    if (imageLabel == imageLabel_) return;
    if (imageLabel_) imageLabel_->removeFromSuperview();
    imageLabel_ = std::move(imageLabel);
    if (!imageLabel_) return;
    addSubview(imageLabel_);
    sendSubviewToBack(imageLabel_.get());
    updateMetrics();
}

void OptionLabel::setButtonRightAfterFrameSet() {
    if (buttonRight_) return;
    buttonRight_ = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    buttonRight_->setImage(pf::Image::named("passwordreset"), pf::ControlStateNormal);
    addSubview(buttonRight_);
    const pf::Rect frame = this->frame();
    // Flush right and centred vertically: a 300 × 44 frame puts the button at (264, 4).
    buttonRight_->setFrame(pf::Rect(frame.width() - kRightButtonSide, (frame.height() - kRightButtonSide) / 2,
                                    kRightButtonSide, kRightButtonSide));
    buttonRight_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control&) { clickButtonRight(); });
}

void OptionLabel::clickButtonRight() {
    if (std::shared_ptr<OptionLabelDelegate> delegate = delegate_.lock()) delegate->optionLabelclickButtonRight();
}

void OptionLabel::setFrame(pf::Rect frame) {
    pf::View::setFrame(frame);
    updateMetrics();
}

void OptionLabel::updateMetrics() {
    // Subviews are placed in this view's own coordinates, hence bounds() and not frame().
    if (button_) button_->setFrame(bounds());
    if (imageLabel_) imageLabel_->setFrame(bounds());
}

}  // namespace qv
