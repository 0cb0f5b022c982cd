/*
 * Covers the screen with a dimmed layer holding a progress panel and a cancel button while work
 * runs. Calls to show() and hide() are counted, so nested work shares one overlay and the
 * outermost pair opens and closes it. A repeating timer copies the current command's progress into
 * the panel. Alerts are held back from the outermost show() until closeLayers() or the destructor
 * releases them, and a started bar delays that closing by a short pause.
 */
#include "screens/ActivityOverlay.h"

#include "common/AlertQueue.h"
#include "common/QVActivityLabel.h"
#include "common/UITouchesImageView.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/time/Timer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace qv {

namespace {

// Below any real progress, so hide() sees no started bar and closes without the pause.
constexpr float kEmptyBar = -1;
// The close button's offset from the panel's top-right corner.
constexpr double kCloseButtonRightOverlap = 14 - 40;
constexpr double kCloseButtonAbove = 25;

std::shared_ptr<pf::Button> makeCloseButton() {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setFrame({0, 0, ActivityOverlay::kCloseButtonSide, ActivityOverlay::kCloseButtonSide});
    button->setUserInteractionEnabled(true);
    if (pf::Image image = pf::Image::named(ActivityOverlay::kCloseButtonImage)) {
        button->setBackgroundImage(std::move(image));
    } else {
        button->setTitle("\u2715");
        button->setTitleColor(pf::Color::white());
    }
    button->setAccessibilityLabel("close");
    // The request is cancelled as soon as the finger is down.
    button->addTarget(pf::ControlEventTouchDown, [](pf::Control&) { ActivityOverlay::doCancel(); });
    // Zero size means "not placed": closeButtonPlaced() tests for it, and the button stays out of
    // sight until placeCloseButton() gives it a real frame.
    button->setFrame({0, 0, 0, 0});
    return button;
}

}  // namespace

ActivityOverlay::ActivityOverlay() {
    // For a screen of 320 by 480 the dimmed square below starts at x = -80 and is 480 wide, so it
    // reaches x = 400 and overlaps both sides by 80.
    const pf::Size screen = pf::Screen::main().bounds().size;
    const double width = screen.width;
    const double height = screen.height;

    activityBack_ = std::make_shared<pf::View>(pf::Rect{0, 0, width, height});
    activityBack_->setCenter({width / 2, height / 2});
    activityBack_->setAutoresizingMask(pf::AutoresizingFlexibleLeftMargin | pf::AutoresizingFlexibleRightMargin |
                                       pf::AutoresizingFlexibleTopMargin | pf::AutoresizingFlexibleBottomMargin);
    activityBack_->setBackgroundColor(pf::Color::clear());
    activityBack_->setUserInteractionEnabled(true);
    activityBack_->setAccessibilityLabel("activity overlay");

    // A square as high as the screen, centred: it still covers the screen after a turn.
    activityTransit_ = std::make_shared<UITouchesImageView>(pf::Rect{(height - width) * -0.5, 0, height, height});
    activityTransit_->setUserInteractionEnabled(true);
    activityTransit_->setBackgroundColor(pf::Color(0, 0, 0, 0.5));

    activity_ = QVActivityLabel::initNewQVActivityLabel();
    activity_->setUserInteractionEnabled(true);
    closeButton_ = makeCloseButton();

    activityTransit_->addSubview(activity_);
    activityTransit_->addSubview(closeButton_);
    activityBack_->addSubview(activityTransit_);
    activityBack_->setHidden(true);
}

ActivityOverlay::~ActivityOverlay() {
    // Both timers' callbacks capture `this`, so neither may fire once the overlay is gone.
    if (refreshTimer_) refreshTimer_->invalidate();
    // An overlay that goes while it spins or pauses (its application went) holds no alert back.
    if (activityCount_ > 0 || closeTimer_) AlertQueue::releaseForOverlay();
    if (closeTimer_) closeTimer_->invalidate();
}

void ActivityOverlay::addTo(pf::Window& window) { window.addSubview(activityBack_); }

// Both tests are needed: show() unhides the view even when addTo() has not yet put it in a window.
bool ActivityOverlay::isShown() const { return !activityBack_->isHidden() && activityBack_->superview() != nullptr; }

// Only the outermost call sets the title; a nested one just raises the count, and its title is
// dropped. A command or refresh timer set during the closing pause is cleared here by
// closeLayers(), so set them after show().
void ActivityOverlay::show(const std::string& title) {
    if (closeTimer_) closeLayers();  // the last one's pause ends: this show starts afresh
    if (activityCount_ == 0) {
        activity_->setText(title);
        activityTitle_ = title;
        shownTitles_.push_back(title);
        bringToFront();
        activityBack_->setHidden(false);
        centrePanel();
        // Taken once per outermost show, to match the single release in closeLayers() or the
        // destructor.
        AlertQueue::holdForOverlay();
    }
    ++activityCount_;
}

void ActivityOverlay::bringToFront() {
    const auto window = std::dynamic_pointer_cast<pf::Window>(activityBack_->superview());
    if (!window) return;
    window->bringSubviewToFront(activityBack_.get());
    // An alert that is up stays above it: it was asked before this work began and can
    // still be answered; new alerts wait for the overlay to go (AlertQueue).
    for (auto screen = window->rootViewController(); screen; screen = screen->presentedViewController()) {
        // The walk goes from the root towards the latest presented screen, so among several alerts
        // the last presented ends on top.
        if (dynamic_cast<const pf::AlertController*>(screen.get())) window->bringSubviewToFront(screen->view().get());
    }
}

void ActivityOverlay::placeCloseButton() {
    const pf::Rect panel = activity_->frame();
    // The frame is in the coordinates the panel shares with the button, both being subviews of the
    // dimmed square. A panel at x 60, y 100 and 200 wide puts the button at x 60 + 200 - 26 = 234,
    // y 75.
    closeButton_->setFrame({panel.origin.x + panel.size.width + kCloseButtonRightOverlap, panel.origin.y - kCloseButtonAbove,
                            kCloseButtonSide, kCloseButtonSide});
}

bool ActivityOverlay::closeButtonPlaced() const {
    const pf::Size size = closeButton_->frame().size;
    return size.width != 0 && size.height != 0;
}

// After two shows, the first hide leaves the count at 1 and the overlay up; the second reaches 0
// and closes it, at once if the bar never started.
void ActivityOverlay::hide() {
    if (activityCount_ <= 0) return;  // a hide without a show must not hide the next show
    if (--activityCount_ > 0) return;
    if (activity_->progress() <= 0) {
        closeLayers();
        return;
    }
    // The filled bar stays a moment; the progress stops following the command meanwhile.
    if (refreshTimer_) refreshTimer_->invalidate();
    // stopTimer() would not do here: it also empties the bar that is meant to stay visible.
    refreshTimer_.reset();
    currentCmd_.reset();
    closeTimer_ = pf::Timer::scheduled(kFilledBarPauseSeconds, false, [this](pf::Timer&) { closeLayers(); });
}

// Reached with the count already at 0, from hide(), from the pause timer, or from a show() that
// cuts the pause short. It releases the alert hold, so it must run once per hold.
void ActivityOverlay::closeLayers() {
    if (closeTimer_) closeTimer_->invalidate();
    closeTimer_.reset();
    stopTimer();
    activityBack_->setHidden(true);
    closeButton_->setFrame({0, 0, 0, 0});
    activityTitle_.reset();
    AlertQueue::releaseForOverlay();
}

void ActivityOverlay::setProgress(double progress) { activity_->setProgress(static_cast<float>(progress)); }

void ActivityOverlay::setCurrentCmd(std::shared_ptr<CloudServiceCommand> command) { currentCmd_ = std::move(command); }

void ActivityOverlay::startTimer() {
    if (refreshTimer_) return;
    refreshTimer_ = pf::Timer::scheduled(kProgressTickSeconds, true, [this](pf::Timer&) { changePercent(); });
}

void ActivityOverlay::stopTimer() {
    if (refreshTimer_) refreshTimer_->invalidate();
    refreshTimer_.reset();
    currentCmd_.reset();
    activity_->setProgress(kEmptyBar);
}

// Runs on each tick and leaves the panel alone while no command is set. Progress is a fraction:
// 0.256 gives "25.60%" before the title, while exactly 0 shows the title alone with an empty bar.
void ActivityOverlay::changePercent() {
    if (!currentCmd_) return;
    const float progress = currentCmd_->progress();
    const std::string title = activityTitle_.value_or("");
    if (progress != 0) {
        activity_->setProgress(progress);
        activity_->setText(pf::format("%.2f%% %@", static_cast<double>(progress) * 100, title));
    } else {
        activity_->setText(title);
        activity_->setProgress(kEmptyBar);
    }
    centrePanel();
    // Follows centrePanel() because the button is measured from the panel's new frame; a button
    // not yet placed stays hidden.
    if (closeButtonPlaced()) placeCloseButton();
}

// Only raises the flag; the overlay stays up until its shows are matched by hide() calls.
void ActivityOverlay::doCancel() { RequestWait::setCancelPressed(true); }

// Keeps the panel's size and moves only its origin: a 200 by 100 panel in a 480 square lands at
// 140, 190.
void ActivityOverlay::centrePanel() {
    const pf::Rect transit = activityTransit_->frame();
    const pf::Size size = activity_->frame().size;
    activity_->setFrame(
        {(transit.size.width - size.width) / 2, (transit.size.height - size.height) / 2, size.width, size.height});
}

}  // namespace qv
