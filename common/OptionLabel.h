#pragma once
// A check option: an ImageLabel whose image shows the state ("multi_select_on" or
// "multi_select_off") under a transparent button that toggles it, and, once asked for, a
// 36-point button at the right edge (the password-reset button of the sign-in screen).
// Starts unselected. Main thread only.

#include "common/ImageLabel.h"
#include "common/OptionLabelDelegate.h"

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <memory>

namespace pf {
class Button;
}  // namespace pf

namespace qv {

class OptionLabel : public pf::View {
public:
    static constexpr double kRightButtonSide = 36;

    explicit OptionLabel(pf::Rect frame = {});

    bool selected() const { return selected_; }
    // A change (by code or by a tap) shows the other image and tells the delegate; the same
    // value does nothing.
    void setSelected(bool selected);
    void buttonClicked();

    const std::shared_ptr<pf::Button>& button() const { return button_; }
    void setButton(std::shared_ptr<pf::Button> button);
    const std::shared_ptr<ImageLabel>& imageLabel() const { return imageLabel_; }
    void setImageLabel(std::shared_ptr<ImageLabel> imageLabel);
    const pf::Image& imageNonSelected() const { return imageNonSelected_; }
    const pf::Image& imageSelected() const { return imageSelected_; }
    void setDelegate(std::weak_ptr<OptionLabelDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<pf::Button>& buttonRight() const { return buttonRight_; }

    // Adds the right-hand button once, placed for the current frame.
    void setButtonRightAfterFrameSet();
    void clickButtonRight();

    void setFrame(pf::Rect frame) override;
    void updateMetrics();

private:
    bool selected_ = false;
    std::shared_ptr<pf::Button> button_;
    std::shared_ptr<ImageLabel> imageLabel_;
    pf::Image imageNonSelected_;
    pf::Image imageSelected_;
    std::weak_ptr<OptionLabelDelegate> delegate_;
    std::shared_ptr<pf::Button> buttonRight_;
};

}  // namespace qv
