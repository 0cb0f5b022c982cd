#pragma once
// One function of the main menu's list styles: an image button with a text label, laid out
// with the label below a square button (tiles) or to its right (one-column rows). It carries
// the action string and menu index by which the menu decides what it opens, and hands a touch
// anywhere on the item to its delegate. Main thread only.

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class Button;
class Label;
}  // namespace pf

namespace qv {

class ListMenuItemDelegate;

class ListMenuItem : public pf::View {
public:
    static constexpr double kDefaultHeightX = 114.0;
    // Points kept for the label below the button.
    static constexpr double kLabelBand = 30.0;

    ListMenuItem();

    bool leftRightMode() const { return leftRightMode_; }
    // On also aligns the label's text to the left; off leaves the alignment as it is.
    void setLeftRightMode(bool leftRightMode);

    // Sets the frame and lays out button and label in it.
    void setFrame(pf::Rect frame) override;
    // The same with a 4-point margin; on an 812-point screen the content is a band of
    // heightX points centred in the item.
    void setFrame2(pf::Rect frame);

    const std::shared_ptr<pf::Button>& button() const { return button_; }
    const std::shared_ptr<pf::Label>& label() const { return label_; }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    int64_t menuIndex() const { return menuIndex_; }
    void setMenuIndex(int64_t index) { menuIndex_ = index; }
    std::shared_ptr<ListMenuItemDelegate> delegateLMI() const { return delegateLMI_.lock(); }
    void setDelegateLMI(std::weak_ptr<ListMenuItemDelegate> delegate) { delegateLMI_ = std::move(delegate); }
    double heightX() const { return heightX_; }
    void setHeightX(double height) { heightX_ = height; }

    void touchesEnded(const pf::Touches& touches) override;

private:
    // Places the button and label for a content area starting at (x, y), `width` wide and
    // `contentHeight` high (before the label band is taken off).
    void layoutContent(double x, double y, double width, double contentHeight);

    bool leftRightMode_ = false;
    std::shared_ptr<pf::Button> button_;
    std::shared_ptr<pf::Label> label_;
    std::string action_;
    int64_t menuIndex_ = 0;
    std::weak_ptr<ListMenuItemDelegate> delegateLMI_;
    double heightX_ = kDefaultHeightX;
};

}  // namespace qv
