/*
 * Creates the views of a picker overlay in stages and fades them as one. build makes the layer,
 * the dimming screen and the card but leaves the card loose; addButtons completes the card, and
 * attachHidden joins card, layer and window. The stages share the view members, and the later ones
 * dereference what the earlier ones made, so their order is fixed. Fades act on the outermost
 * layer alone, whereas hidden flags are handled part by part.
 */
#include "common/PickerOverlay.h"

#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"

namespace qv {

namespace {

constexpr double kWheelTop = 40;
constexpr double kTallWheelHeight = 216;
// Leaves 4 points under the tall wheel, which ends at 40 + 216 = 256.
constexpr double kButtonTop = 260;
constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 30;
constexpr double kRowViewHeight = 25;
constexpr double kRowViewNarrowing = 100;

}  // namespace

void PickerOverlay::build(pf::Size screen, pf::Rect card, const std::string& titleKey, double tallWheelWidth) {
    pickerBack_ = std::make_shared<pf::View>(pf::Rect(0, 0, screen.width, screen.height));
    pickerBack_->setBackgroundColor(pf::Color::clear());
    transit_ = std::make_shared<pf::View>(pf::Rect(0, 0, screen.width, screen.height));
    transit_->setBackgroundColor(pf::Color::black());
    // The half alpha sits on a sibling of the card. On pickerBack_, the parent of both, it would
    // make the card see-through as well.
    transit_->setAlpha(0.5);
    pickerBack_->addSubview(transit_);

    titleBack_ = std::make_shared<pf::View>(card);
    titleBack_->setBackgroundColor(QVCommon::createiOS13UIColorlightR(230, 230, 230, 1, 43, 43, 43, 1));
    titleBack_->setUserInteractionEnabled(true);
    titleText_ = std::make_shared<pf::Label>(pf::Rect(50, 10, 200, 22));
    titleText_->setFont(pf::Font::systemFont(20));
    titleText_->setTextColor(QVCommon::dynamicBlackColor());
    titleText_->setBackgroundColor(pf::Color::clear());
    titleText_->setText(pf::localized(titleKey));
    titleBack_->addSubview(titleText_);
    // The icon reaches from 2 to 38 and the title from 10 to 32, so both fit in the 40 points
    // above the wheel.
    titleIcon_ = std::make_shared<pf::ImageView>(pf::Rect(2, 2, 36, 36));
    titleIcon_->setImage(pf::Image::named("icon"));
    titleBack_->addSubview(titleIcon_);

    pickerView_ = std::make_shared<pf::PickerView>();
    // The frame is read before it is changed, so the wheel's own size survives when the branch
    // below is not taken; tallWheelWidth then has no effect.
    pf::Rect wheel = pickerView_->frame();
    wheel.origin = {0, kWheelTop};
    if (QVCommon::isIphoneXOverScreenSize()) wheel.size = {tallWheelWidth, kTallWheelHeight};
    pickerView_->setFrame(wheel);
    pickerView_->setShowsSelectionIndicator(true);
    pickerView_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    titleBack_->addSubview(pickerView_);
}

// Needs the card from build. x counts from the card's left edge, so x = 20 gives a button from 20
// to 140.
std::shared_ptr<pf::Button> PickerOverlay::cardButton(const std::string& titleKey, double x) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::System, pf::Rect(x, kButtonTop, kButtonWidth, kButtonHeight));
    button->setTitle(pf::localized(titleKey));
    button->setTitleColor(QVCommon::dynamicBlackColor());
    button->titleLabel().setFont(pf::Font::systemFont(16));
    button->setBackgroundColor(QVCommon::dynamicWhiteColor());
    button->layer().setCornerRadius(8);
    titleBack_->addSubview(button);
    return button;
}

void PickerOverlay::addButtons(double okX, double cancelX) {
    OKBtn_ = cardButton("alert_ok", okX);
    CancelBtn_ = cardButton("alert_cancel", cancelX);
}

void PickerOverlay::attachHidden() {
    // Added after the dimming screen, so the card is drawn above it.
    pickerBack_->addSubview(titleBack_);
    if (const std::shared_ptr<pf::Window> window = commonAppDelegate::window()) window->addSubview(pickerBack_);
    // fadeLayer changes the alpha and showParts leaves this layer out, so the owner has to clear
    // this flag itself before a fade can be seen.
    pickerBack_->setHidden(true);
}

void PickerOverlay::showParts() {
    // Both buttons must exist by now, as the pointers are used unchecked. The casts give the
    // braced list one element type, which the loop needs to deduce it.
    for (pf::View* part : {transit_.get(), titleBack_.get(), static_cast<pf::View*>(titleIcon_.get()),
                           static_cast<pf::View*>(titleText_.get()), static_cast<pf::View*>(OKBtn_.get()),
                           static_cast<pf::View*>(CancelBtn_.get()), static_cast<pf::View*>(pickerView_.get())}) {
        part->setHidden(false);
    }
}

void PickerOverlay::fadeLayer(const std::string& name, double alpha) {
    pf::Animation::beginAnimations(name);
    pf::Animation::setAnimationDuration(kFadeSeconds);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::Linear);
    // The change has to stand between begin and commit to be animated with the settings above.
    pickerBack_->setAlpha(alpha);
    pf::Animation::commitAnimations();
}

std::shared_ptr<pf::Label> PickerOverlay::rowLabel(const pf::PickerView& picker, const std::shared_ptr<pf::View>& reusing,
                                                   const std::string& text) {
    std::shared_ptr<pf::Label> label = std::dynamic_pointer_cast<pf::Label>(reusing);
    if (!label) label = std::make_shared<pf::Label>();
    // A wheel 320 points wide gives a row 220 wide. A reused label gets its frame, text and look
    // set again, so it does not keep those of the row it showed before.
    label->setFrame(pf::Rect(0, 0, picker.frame().width() - kRowViewNarrowing, kRowViewHeight));
    label->setText(text);
    label->setFont(pf::Font::boldSystemFont(20));
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace qv
