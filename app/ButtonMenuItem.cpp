/*
 * Builds a menu button from its own label and image view instead of the base button's title and
 * image. A tap goes through a touch-up target to the weakly held delegate, which gets the action
 * name as a string. Changes of title and enabled state are passed on to the two subviews.
 */
#include "app/ButtonMenuItem.h"

#include "app/ButtonMenuItemDelegate.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace qv {

namespace {
constexpr double kDisabledImageAlpha = 0.5;
constexpr pf::Color kDisabledTitleColor = pf::Color::fromRgb255(128, 128, 128);
}  // namespace

ButtonMenuItem::ButtonMenuItem(const std::string& title, const pf::Image& image, std::string action)
    : pf::Button(pf::ButtonType::Custom),
      action3_(std::move(action)),
      myImageView_(std::make_shared<pf::ImageView>(image)),
      myLabel_(std::make_shared<pf::Label>()) {
    setBackgroundColor(pf::Color::white());
    myLabel_->setBackgroundColor(pf::Color::clear());
    myLabel_->setTextAlignment(pf::TextAlignment::Center);
    myLabel_->setFont(pf::Font::systemFont(kTitleFontSize));
    myLabel_->setText(title);
    addSubview(myLabel_);
    addSubview(myImageView_);
}

std::shared_ptr<ButtonMenuItem> ButtonMenuItem::initWithTitle(const std::string& title, const pf::Image& image,
                                                              std::string action) {
    return std::make_shared<ButtonMenuItem>(title, image, std::move(action));
}

// Clears the touch-up targets first, so that setting a delegate again does not run the action
// twice per tap. This drops such targets added by other code too. The target reads delegate_ and
// action3_ at tap time, so a later setAction3 takes effect without setting the delegate again.
void ButtonMenuItem::setDelegate(std::weak_ptr<ButtonMenuItemDelegate> delegate) {
    delegate_ = std::move(delegate);
    removeTargets(pf::ControlEventTouchUpInside);
    addTarget(pf::ControlEventTouchUpInside, [this](pf::Control&) {
        // The locked pointer keeps the receiver alive during doAction; once the delegate is gone,
        // a tap does nothing.
        if (auto receiver = delegate_.lock()) receiver->doAction(action3_);
    });
}

void ButtonMenuItem::setEnabled(bool enabled) {
    pf::Button::setEnabled(enabled);
    myImageView_->setAlpha(enabled ? 1.0 : kDisabledImageAlpha);
    myLabel_->setTextColor(enabled ? pf::Color::black() : kDisabledTitleColor);
}

std::string ButtonMenuItem::title() const { return myLabel_->text(); }

void ButtonMenuItem::setTitle(const std::string& title) { myLabel_->setText(title); }

}  // namespace qv
