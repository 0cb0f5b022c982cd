/*
 * Takes a modal dialog from layout to removal. show has createContainerView build a panel around
 * the content view, attaches the dialog to its host and animates it in; a tapped button goes to
 * the delegate, which by default is the dialog itself and closes it. While it is shown, the
 * keyboard, rotation and re-layout methods move that same panel. They share the keyboard count and
 * the panel height recorded by show. The keyboard lift lives in the panel's transform, while
 * re-centring and re-layout set its frame.
 */
#include "common/PlovikAlertView.h"

#include "common/LayerColor.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/GradientLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

namespace {

constexpr double kAlertCornerRadius = 7;
constexpr double kPopInScale = 1.3;
constexpr double kCloseScale = 0.6;
constexpr double kDimmedAlpha = 0.4;
constexpr double kMotionRange = 10;

pf::Color dynamicGray(int64_t light, int64_t dark) {
    return QVCommon::createiOS13UIColorlightR(light, light, light, 1, dark, dark, dark, 1);
}

// The pop-in, the closing and the keyboard lift all run through here, so they share one duration
// and curve.
void animate(const std::function<void()>& changes, pf::Animation::Completion completion = {}) {
    pf::Animation::animateWithDuration(PlovikAlertView::kAnimationSeconds, 0, pf::AnimationOptionCurveEaseInOut, changes,
                                       std::move(completion));
}

// Adds the shift to the transform already there, so a rotation is kept, and a shift of -80
// followed by one of 80 cancels out.
pf::AffineTransform translated(const pf::AffineTransform& transform, double dy) {
    return pf::AffineTransform::translation(0, dy).concat(transform);
}

// The initial angle is the negative of the later one, so adding the two gives the turn since show.
// Shown in LandscapeRight (-90) and now in LandscapeLeft (270), the panel needs 180; back in the
// first orientation the sum is 0.
double degreesForOrientation(pf::InterfaceOrientation orientation, bool initial) {
    switch (orientation) {
    case pf::InterfaceOrientation::PortraitUpsideDown: return initial ? -180 : 180;
    case pf::InterfaceOrientation::LandscapeRight: return initial ? -90 : 90;
    case pf::InterfaceOrientation::LandscapeLeft: return initial ? -270 : 270;
    case pf::InterfaceOrientation::Portrait:
    case pf::InterfaceOrientation::Unknown: return 0;
    }
    // Reached only by a value that none of the cases names.
    return 0;
}

}  // namespace

// The base class is initialised before the member, so the frame is read from the parameter before
// the pointer is moved out of it.
PlovikAlertView::PlovikAlertView(std::shared_ptr<pf::View> parentView)
    : pf::View(parentView ? parentView->frame() : QVCommon::getMainScreenBounds()), parentView_(std::move(parentView)) {}

PlovikAlertView::~PlovikAlertView() = default;

// The optional tells "never set" from "set but gone", which a weak_ptr alone could not. Setting an
// empty pointer therefore counts as set: the result is null, and a tap no longer closes the dialog
// by itself.
std::shared_ptr<PlovikAlertViewDelegate> PlovikAlertView::delegate() {
    if (delegate_) return delegate_->lock();
    return std::dynamic_pointer_cast<PlovikAlertView>(shared_from_this());
}

void PlovikAlertView::observe(std::string name, pf::NotificationCenter::Handler handler) {
    pf::NotificationCenter& center = pf::NotificationCenter::defaultCenter();
    observers_.emplace_back(center, center.addObserver(std::move(name), std::move(handler)));
}

// ---- showing and closing

void PlovikAlertView::show(pf::InterfaceOrientation orientation) { show(orientation, commonAppDelegate::rootViewWindow()); }

void PlovikAlertView::show(pf::InterfaceOrientation orientation, const std::shared_ptr<pf::View>& rootViewWindow) {
    keyBoardShowRetainCount_ = 0;
    initOrientation_ = orientation;
    // Reads the button titles and the content view, so both have to be set before show.
    dialogView_ = createContainerView();
    dialogView_->setTag(kDialogViewTag);
    // Recorded before any later re-layout; keyboardShowUpLength relies on this value staying the
    // same while the dialog is up.
    dialogViewInitHeight_ = dialogView_->frame().height();
    if (useMotionEffects_) applyMotionEffects();

    // Start of the pop-in, set outside the animation so that it has something to run from: a panel
    // 300 wide begins at 390 and half opaque.
    dialogView_->layer().setOpacity(0.5);
    dialogView_->layer().setTransform(pf::Transform3D::scale(kPopInScale, kPopInScale));
    setBackgroundColor(pf::Color(0, 0, 0, 0));
    addSubview(dialogView_);
    if (parentView_) {
        parentView_->addSubview(shared_from_this());
    } else {
        const pf::Rect frame = this->frame();
        // createContainerView has just given the dialog the screen's size. With neither a parent
        // nor a host, the dialog is built but attached to nothing.
        setFrame(pf::Rect(0, 0, frame.width(), frame.height()));
        if (rootViewWindow) rootViewWindow->addSubview(shared_from_this());
    }
    animate([this] {
        setBackgroundColor(pf::Color(0, 0, 0, kDimmedAlpha));
        dialogView_->layer().setOpacity(1);
        dialogView_->layer().setTransform(pf::Transform3D::identity());
    });
}

void PlovikAlertView::close() {
    // Ended before the fade, so that notifications arriving during its 0.2 s no longer reach a
    // dialog that is going away.
    observers_.clear();
    std::shared_ptr<pf::View> self = shared_from_this();  // alive until the animation ends
    if (dialogView_) dialogView_->layer().setOpacity(1);
    animate(
        [this] {
            setBackgroundColor(pf::Color(0, 0, 0, 0));
            if (!dialogView_) return;
            // Starts from the transform the layer has now and changes the two scale factors alone:
            // a scale of 1 becomes 0.6.
            pf::Transform3D shrunk = dialogView_->layer().transform();
            shrunk.sx *= kCloseScale;
            shrunk.sy *= kCloseScale;
            dialogView_->layer().setTransform(shrunk);
            dialogView_->layer().setOpacity(0);
        },
        [self](bool) {
            // A list of its own, since removing a part changes the subviews while the loop walks
            // them.
            const std::vector<std::shared_ptr<pf::View>> parts = self->subviews();
            for (const auto& part : parts) part->removeFromSuperview();
            self->removeFromSuperview();
        });
}

// ---- building

std::shared_ptr<pf::View> PlovikAlertView::createContainerView() {
    // Without titles both heights are 0 and the panel is exactly as high as its content.
    buttonHeight_ = buttonTitles_.empty() ? 0 : kButtonHeight;
    separatorHeight_ = buttonTitles_.empty() ? 0 : kSeparatorHeight;
    if (!containerView_) {
        containerView_ = std::make_shared<pf::View>(pf::Rect(0, 0, kDefaultContainerWidth, kDefaultContainerHeight));
    }
    const pf::Rect content = containerView_->frame();
    const double w = content.width();
    // The default content of 300 × 150 with buttons gives 150 + 50 + 1 = 201. On a screen of 400 ×
    // 800 the panel then starts at (50, 299.5).
    const double h = content.height() + buttonHeight_ + separatorHeight_;
    const pf::Rect screen = QVCommon::getMainScreenBounds();
    setFrame(pf::Rect(0, 0, screen.width(), screen.height()));

    auto panel = std::make_shared<pf::View>(pf::Rect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h));
    auto gradient = std::make_shared<pf::GradientLayer>();
    gradient->setFrame(panel->bounds());
    gradient->setColors({layerColorNow(dynamicGray(218, 52)), layerColorNow(dynamicGray(233, 39)), layerColorNow(dynamicGray(218, 52))});
    gradient->setCornerRadius(kAlertCornerRadius);
    // Index 0 keeps the gradient beneath the views added below, and reSetPlovikViewFrame expects
    // to find it as the first sublayer.
    panel->layer().insertSublayer(gradient, 0);
    panel->layer().setCornerRadius(kAlertCornerRadius);
    panel->layer().setBorderColor(layerColorNow(dynamicGray(198, 72)));
    panel->layer().setBorderWidth(1);
    panel->layer().setShadowRadius(12);
    panel->layer().setShadowOpacity(0.1);
    panel->layer().setShadowOffset({-6, -6});

    // Directly under the content: with h = 201 the line lies at 201 - 50 - 1 = 150. Without titles
    // it has no height.
    auto separator = std::make_shared<pf::View>(pf::Rect(0, h - buttonHeight_ - separatorHeight_, w, separatorHeight_));
    separator->setBackgroundColor(dynamicGray(198, 72));
    panel->addSubview(separator);
    panel->addSubview(containerView_);
    addButtonsToView(*panel);
    return panel;
}

void PlovikAlertView::addButtonsToView(pf::View& dialogView) {
    if (buttonTitles_.empty()) return;
    // Two titles on a panel 300 wide give buttons of 150 at x = 0 and x = 150. The return above
    // keeps the count from being zero here.
    const double width = dialogView.bounds().width() / static_cast<double>(buttonTitles_.size());
    const double height = dialogView.bounds().height();
    // The dialog holds the panel, the panel its buttons, and each button its handler. A strong
    // pointer in the handler would close that circle and keep the dialog alive for good.
    std::weak_ptr<pf::View> weakSelf = weak_from_this();
    for (size_t i = 0; i < buttonTitles_.size(); ++i) {
        auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom,
                                                   pf::Rect(static_cast<double>(i) * width, height - kButtonHeight, width, kButtonHeight));
        // The tag carries the title's index, which is what the delegate and the block receive on a
        // tap.
        button->setTag(static_cast<int64_t>(i));
        button->setTitle(buttonTitles_[i]);
        button->setTitleColor(pf::Color(0, 0.5, 1.0, 1), pf::ControlStateNormal);
        button->setTitleColor(pf::Color(0.2, 0.2, 0.2, 0.5), pf::ControlStateHighlighted);
        button->titleLabel().setFont(pf::Font::boldSystemFont(14));
        button->layer().setCornerRadius(kAlertCornerRadius);
        button->addTarget(pf::ControlEventTouchUpInside, [weakSelf](pf::Control& sender) {
            auto self = std::dynamic_pointer_cast<PlovikAlertView>(weakSelf.lock());
            if (self) self->plovikdialogButtonTouchUpInside(static_cast<pf::Button&>(sender));
        });
        dialogView.addSubview(button);
    }
}

void PlovikAlertView::applyMotionEffects() {
    // Before the first show there is no panel, and the call does nothing.
    if (!dialogView_) return;
    dialogView_->addMotionEffect({"center.x", -kMotionRange, kMotionRange});
    dialogView_->addMotionEffect({"center.y", -kMotionRange, kMotionRange});
}

// ---- buttons

void PlovikAlertView::plovikdialogButtonTouchUpInside(pf::Button& button) {
    // The delegate may close the dialog and release it, yet the block member is still read
    // afterwards; this reference keeps the dialog alive until then.
    std::shared_ptr<pf::View> keep = shared_from_this();
    const int64_t index = button.tag();
    if (std::shared_ptr<PlovikAlertViewDelegate> receiver = delegate()) {
        receiver->plovikdialogButtonTouchUpInside(*this, index);
    }
    // Runs for the same tap even if the delegate has already started closing the dialog.
    if (onButtonTouchUpInside_) onButtonTouchUpInside_(*this, index);
}

void PlovikAlertView::plovikdialogButtonTouchUpInside(PlovikAlertView& /*dialog*/, int64_t /*clickedButtonAtIndex*/) {
    close();
}

// ---- layout changes while shown

void PlovikAlertView::reSetPlovikViewFrame() {
    // Before show there is no panel to lay out. The content view must already have its new height,
    // as it is read from its frame.
    if (!dialogView_ || !containerView_) return;
    const double h = containerView_->frame().height() + buttonHeight_ + separatorHeight_;
    const pf::Rect panel = dialogView_->frame();
    // The panel keeps its x and width and is centred again by height: content grown from 150 to
    // 250 gives h = 301, and on a screen 800 high a top of 249.5.
    dialogView_->setFrame(pf::Rect(panel.minX(), (QVCommon::getMainScreenBounds().height() - h) / 2, panel.width(), h));
    for (const auto& part : dialogView_->subviews()) {
        pf::Rect frame = part->frame();
        // Parts are told apart by type and then by height: buttons go to the bottom row, a part as
        // high as the separator counts as the separator, and the rest stays where it is. The
        // content view must therefore not have the separator's height.
        if (dynamic_cast<pf::Button*>(part.get())) {
            frame.origin.y = h - buttonHeight_;
        } else if (frame.height() == separatorHeight_) {
            frame.origin.y = h - buttonHeight_ - separatorHeight_;
        } else {
            continue;
        }
        part->setFrame(frame);
    }
    const auto& layers = dialogView_->layer().sublayers();
    // The gradient is a bare layer and not among the subviews, so the loop above does not resize
    // it.
    if (!layers.empty() && dynamic_cast<pf::GradientLayer*>(layers.front().get())) {
        layers.front()->setFrame(dialogView_->bounds());
    }
}

// The space above a centred panel less the margin to keep. On a phone of 400 × 800 with a panel
// 201 high: (800 - 201) / 2 - 20 = 279.5. A tablet uses its shorter side instead. Swapping width
// and height in a rotation does not change the result, so the drop undoes the lift exactly.
double PlovikAlertView::keyboardShowUpLength() const {
    const pf::Rect frame = this->frame();
    const bool tablet = pf::Device::current().userInterfaceIdiom() == pf::UserInterfaceIdiom::Pad;
    const double side = tablet ? std::min(frame.width(), frame.height()) : std::max(frame.width(), frame.height());
    const double margin = tablet ? keyboardDefaultTopPad_ : keyboardDefaultTopPhone_;
    return (side - dialogViewInitHeight_) / 2 - margin;
}

void PlovikAlertView::liftPanel(double dy) {
    if (!dialogView_) return;
    animate([this, dy] { dialogView_->setTransform(translated(dialogView_->transform(), dy)); });
}

// For show, show, hide, hide the count runs 1, 2, 1, 0, and the panel moves at the first 1 and at
// the 0.
void PlovikAlertView::keyboardWillShow() {
    if (++keyBoardShowRetainCount_ == 1) liftPanel(-keyboardShowUpLength());
}

void PlovikAlertView::keyboardWillHide() {
    if (--keyBoardShowRetainCount_ == 0) liftPanel(keyboardShowUpLength());
}

// Applies the lift without an animation of its own and without touching the count; with no
// keyboard counted it does nothing.
void PlovikAlertView::TransFormWhenKeyboardShow() {
    if (keyBoardShowRetainCount_ < 1 || !dialogView_) return;
    dialogView_->setTransform(translated(dialogView_->transform(), -keyboardShowUpLength()));
}

void PlovikAlertView::willAnimateRotationToInterfaceOrientationForPlovikIOS8() {
    const pf::Rect screen = QVCommon::getMainScreenBounds();
    setFrame(pf::Rect(0, 0, screen.width(), screen.height()));
    // The panel keeps its size and is centred anew: 300 × 201 on a screen of 800 × 400 goes to
    // (250, 99.5). Before show there is no view with this tag.
    if (std::shared_ptr<pf::View> panel = viewWithTag(kDialogViewTag)) {
        const pf::Rect frame = panel->frame();
        panel->setFrame(pf::Rect((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2,
                                 frame.width(), frame.height()));
    }
    TransFormWhenKeyboardShow();
}

void PlovikAlertView::willAnimateRotationToInterfaceOrientationForCustom(pf::InterfaceOrientation orientation) {
    if (!dialogView_) return;
    const double degrees = degreesForOrientation(initOrientation_, true) + degreesForOrientation(orientation, false);
    // Replaces the whole transform, which also discards a keyboard lift, so the lift has to be put
    // back after this step and not before it.
    dialogView_->setTransform(pf::AffineTransform::rotation(degrees * std::numbers::pi / 180));
    TransFormWhenKeyboardShow();
}

}  // namespace qv
