/*
 * Lays out an image button and its label inside one menu item and passes a finished touch to the
 * delegate. Both frame setters store the frame through the base class, skip empty areas and then
 * share layoutContent, which picks the tile or the row form from leftRightMode_. The mode and
 * heightX_ are read during layout only, so they have to be set before the frame.
 */
#include "app/ListMenuItem.h"

#include "app/ListMenuItemDelegate.h"
#include "common/QVCommon.h"

#include "platform/graphics/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace qv {

namespace {
constexpr double kButtonInset = 5.0;
constexpr double kLabelGap = 5.0;
constexpr double kLabelHeight = 20.0;
constexpr double kMargin2 = 4.0;
}  // namespace

ListMenuItem::ListMenuItem()
    : button_(std::make_shared<pf::Button>(pf::ButtonType::Custom)), label_(std::make_shared<pf::Label>()) {
    label_->setBackgroundColor(pf::Color::clear());
    label_->setTextColor(pf::Color::white());
    label_->setTextAlignment(pf::TextAlignment::Center);
    addSubview(button_);
    addSubview(label_);
}

// Nothing is laid out again here; a changed mode shows at the next setFrame or setFrame2.
void ListMenuItem::setLeftRightMode(bool leftRightMode) {
    leftRightMode_ = leftRightMode;
    if (leftRightMode) label_->setTextAlignment(pf::TextAlignment::Left);
}

void ListMenuItem::setFrame(pf::Rect frame) {
    pf::View::setFrame(frame);
    const pf::Rect area = bounds();
    // With no area, the subtraction of label band and insets would give negative sizes, so button
    // and label keep their earlier frames.
    if (area.width() == 0 || area.height() == 0) return;
    layoutContent(0, 0, area.width(), area.height());
}

void ListMenuItem::setFrame2(pf::Rect frame) {
    // Calls the base class and not this class's setFrame, which would first lay the content out
    // without the margin.
    pf::View::setFrame(frame);
    const pf::Rect area = bounds();
    if (area.width() == 0 || area.height() == 0) return;
    double top = kMargin2;
    double contentHeight = area.height();
    if (QVCommon::isIphoneXOverScreenSize()) {
        // An item 200 high with heightX_ 114 gets top = 43 + 4 = 47 and a content height of 114 -
        // 8 = 106.
        top = (area.height() - heightX_) * 0.5 + kMargin2;
        contentHeight = heightX_;
    }
    layoutContent(kMargin2, top, area.width() - 2 * kMargin2, contentHeight - 2 * kMargin2);
}

// Fits the largest square into the area left for the button and centres it along the longer side.
// A tile of 100 by 114 leaves 84 above the band, so the square is 84 wide starting at x = 8, the
// button is 74 wide at x = 13, and the label runs from y = 89 to 109.
void ListMenuItem::layoutContent(double x, double y, double width, double contentHeight) {
    const double height = leftRightMode_ ? contentHeight : contentHeight - kLabelBand;
    const double side = std::min(width, height);
    pf::Rect square(x, y, width, height);
    if (width > height) square = square.insetBy((width - side) / 2, 0);
    if (height > width) square = square.insetBy(0, (height - side) / 2);
    const pf::Rect item = frame();
    if (leftRightMode_) {
        button_->setFrame(pf::Rect(0, 0, side, side).insetBy(kButtonInset, kButtonInset));
        label_->setFrame(pf::Rect(side + kButtonInset, 0, item.width() - (side + kButtonInset), item.height()));
        return;
    }
    button_->setFrame(square.insetBy(kButtonInset, kButtonInset));
    // The label takes the item's whole width, not the square's, so a title may be wider than its
    // button.
    label_->setFrame(pf::Rect(0, square.minY() + side + kLabelGap, item.width(), kLabelHeight));
}

void ListMenuItem::touchesEnded(const pf::Touches& touches) {
    (void)touches;
    // The delegate is held weakly: once the menu is gone, a late touch does nothing.
    if (auto delegate = delegateLMI_.lock()) delegate->gotoView2(*button_);
}

}  // namespace qv
