/*
 * Builds an alert or action sheet from a title, a message, text fields and actions, and runs the
 * action that is picked. Actions and fields are collected first; loadView() then lays them out
 * from top to bottom in a box over a dimmed screen, so they have to be added before the view
 * loads. A button tap, a tap outside a sheet and tapAction() all end in choose(), which dismisses
 * the alert and runs the action's handler.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace pf {

namespace {
constexpr double kAlertWidth = 270;
constexpr double kSheetMargin = 8;
constexpr double kPadding = 16;
constexpr double kButtonHeight = 44;
constexpr double kAlertFieldHeight = 30;
const Color kDestructiveRed = Color::fromRgb255(255, 59, 48);
const Color kBoxColor(Rgba{0.97, 0.97, 0.97, 1}, Rgba{0.17, 0.17, 0.18, 1});

// The dimmed screen behind an alert. A finger lifted on it outside the box runs `onOutside`
// (sheets close through their cancel action there, as on the platform).
class DimmingView : public View {
public:
    using View::View;
    void setBox(std::shared_ptr<View> box) { box_ = std::move(box); }
    void setOnOutsideTap(std::function<void()> handler) { onOutside_ = std::move(handler); }
    // The first touch decides. Its location and the box's frame are both in this view's
    // coordinates, because the box is a direct subview.
    void touchesEnded(const Touches& touches) override {
        auto box = box_.lock();
        if (touches.empty() || !onOutside_ || !box) return;
        if (box->frame().contains(touches.front()->locationInView(this))) return;
        onOutside_();
    }

private:
    // Weak, as the view tree already keeps the box alive.
    std::weak_ptr<View> box_;
    std::function<void()> onOutside_;
};

double labelHeight(Label& label, double width) {
    if (label.text().empty()) return 0;
    return label.sizeThatFits({width, 0}).height;
}
}  // namespace

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    setTitle(std::move(title));
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(std::string title, std::string message,
                                                                           AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

// A second cancel action is reported and dropped, so there is at most one; chooseCancel() and
// actionsInDisplayOrder() rely on that.
void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    if (!action) return;
    if (action->style() == AlertActionStyle::Cancel) {
        for (const auto& existing : actions_) {
            if (existing->style() == AlertActionStyle::Cancel) {
                std::fprintf(stderr, "pf: an alert can have only one cancel action; \"%s\" ignored\n",
                             action->title().c_str());
                return;
            }
        }
    }
    actions_.push_back(action);
}

void AlertController::addTextFieldWithConfigurationHandler(const std::function<void(TextField&)>& configure) {
    if (style_ != AlertControllerStyle::Alert) {
        std::fprintf(stderr, "pf: text fields can only be added to alerts\n");
        return;
    }
    auto field = std::make_shared<TextField>(Rect(0, 0, kAlertWidth - 2 * kPadding, kAlertFieldHeight));
    field->setBorderStyle(TextBorderStyle::Line);
    field->setFont(Font::systemFont(13));
    // Runs at once and after the defaults, so it can replace the border and font. A frame set here
    // does not last: loadView() sets it again.
    if (configure) configure(*field);
    textFields_.push_back(field);
}

std::vector<std::shared_ptr<AlertAction>> AlertController::actionsInDisplayOrder() const {
    // The cancel action goes last in sheets and in stacked alerts, first beside one other action.
    std::vector<std::shared_ptr<AlertAction>> ordered;
    std::shared_ptr<AlertAction> cancel;
    for (const auto& action : actions_) {
        if (action->style() == AlertActionStyle::Cancel) cancel = action;
        else ordered.push_back(action);
    }
    if (cancel) {
        // actions_ includes the cancel action, so a size of 2 means exactly one other.
        const bool sideBySide = style_ == AlertControllerStyle::Alert && actions_.size() == 2;
        ordered.push_back(std::move(cancel));
        // Moves the last element to the front: {OK, Cancel} becomes {Cancel, OK}.
        if (sideBySide) std::rotate(ordered.begin(), ordered.end() - 1, ordered.end());
    }
    return ordered;
}

void AlertController::loadView() {
    const Rect screen = Screen::main().bounds();
    auto dimming = std::make_shared<DimmingView>(screen);
    dimming->setBackgroundColor(Color(0, 0, 0, style_ == AlertControllerStyle::Alert ? 0.4 : 0.25));
    setView(dimming);

    // A sheet spans the screen less its margins: 374 on a screen 390 wide.
    const double width = style_ == AlertControllerStyle::Alert ? kAlertWidth : screen.width() - 2 * kSheetMargin;
    const double inner = width - 2 * kPadding;
    auto box = std::make_shared<View>();
    box->setBackgroundColor(kBoxColor);
    box->layer().setCornerRadius(13);
    box->setClipsToBounds(true);

    // The running offset from the top of the box: each part is placed at y and then pushes it
    // down, and the final value is the height of the box.
    double y = kPadding;
    auto addLabel = [&](const std::string& text, Font font) {
        if (text.empty()) return;
        auto label = std::make_shared<Label>();
        label->setText(text);
        label->setFont(std::move(font));
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        // Rounded up so that a fractional height does not cut into the last line of text.
        const double h = std::ceil(labelHeight(*label, inner));
        label->setFrame(Rect(kPadding, y, inner, h));
        box->addSubview(label);
        y += h + 4;
    };
    addLabel(title(), Font::boldSystemFont(17));
    addLabel(message_, Font::systemFont(13));
    for (const auto& field : textFields_) {
        // A field uses 38 of height: a gap of 4, the field's 30 and another gap of 4.
        field->setFrame(Rect(kPadding, y + 4, inner, kAlertFieldHeight));
        box->addSubview(field);
        y += kAlertFieldHeight + 8;
    }
    y += kPadding / 2;

    const auto ordered = actionsInDisplayOrder();
    // Any two actions of an alert share a row, with or without a cancel action among them;
    // otherwise the buttons are stacked.
    const bool sideBySide = style_ == AlertControllerStyle::Alert && ordered.size() == 2;
    // The button handlers live in views that this controller owns, so a strong reference in them
    // would be a cycle that keeps the alert alive. shared_from_this() also requires the alert to
    // be owned by a shared_ptr, as alertControllerWithTitle() ensures.
    std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(shared_from_this());
    buttons_.clear();
    for (size_t i = 0; i < ordered.size(); ++i) {
        const auto& action = ordered[i];
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(action->title());
        if (action->style() == AlertActionStyle::Destructive) button->setTitleColor(kDestructiveRed);
        if (action->style() == AlertActionStyle::Cancel || action == preferredAction_) {
            button->titleLabel().setFont(Font::boldSystemFont(17));
        }
        button->setEnabled(action->isEnabled());
        std::weak_ptr<AlertAction> weakAction = action;
        button->addTarget(ControlEventTouchUpInside, [weak, weakAction](Control&) {
            auto self = weak.lock();
            auto chosen = weakAction.lock();
            if (self && chosen) self->choose(chosen);
        });
        std::weak_ptr<Button> weakButton = button;
        // The action stores this handler, so capturing the action strongly would make it own
        // itself. Setting it replaces the handler the action had before.
        action->setEnabledChangeHandler([weakButton, weakAction] {
            auto b = weakButton.lock();
            auto a = weakAction.lock();
            if (b && a) b->setEnabled(a->isEnabled());
        });
        if (sideBySide) {
            // In an alert 270 wide the two buttons start at 0 and 135, both at the same y.
            button->setFrame(Rect(width / 2 * static_cast<double>(i), y, width / 2, kButtonHeight));
        } else {
            button->setFrame(Rect(0, y, width, kButtonHeight));
            y += kButtonHeight;
        }
        box->addSubview(button);
        buttons_.emplace_back(action, button);
    }
    // The shared row is added once, after both buttons have been placed at its top.
    if (sideBySide) y += kButtonHeight;

    const double x = (screen.width() - width) / 2;
    // An alert is centered and a sheet rests just above the bottom edge: on a screen 800 high, a
    // box 300 high starts at 250 as an alert and at 492 as a sheet.
    const double top = style_ == AlertControllerStyle::Alert ? (screen.height() - y) / 2 : screen.height() - y - kSheetMargin;
    // The box sits in a plain frame view, so the content view is the last subview of the last
    // subview of this controller's view, where the platform keeps it.
    auto frameView = std::make_shared<View>(Rect(x, top, width, y));
    box->setFrame(Rect(0, 0, width, y));
    frameView->addSubview(box);
    dimming->addSubview(frameView);
    // The outer frame view is passed because the inner box has its origin at 0, 0 within it, which
    // would not match touches located in the dimming view.
    dimming->setBox(frameView);
    if (style_ == AlertControllerStyle::ActionSheet) {
        dimming->setOnOutsideTap([weak] {
            auto self = weak.lock();
            if (self) self->chooseCancel();
        });
    }
}

// Without a cancel action nothing happens, so a tap outside leaves such a sheet open.
void AlertController::chooseCancel() {
    for (const auto& action : actions_) {
        if (action->style() == AlertActionStyle::Cancel) {
            choose(action);
            return;
        }
    }
}

void AlertController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!textFields_.empty()) textFields_.front()->becomeFirstResponder();
}

// Compares addresses, not titles, so only an action object that was added itself is found. The
// buttons are made in loadView(); an action without one gives null.
std::shared_ptr<Button> AlertController::buttonForAction(const AlertAction& action) const {
    for (const auto& [a, button] : buttons_) {
        if (a.get() == &action) return button;
    }
    return nullptr;
}

// Picks the first enabled action with this title, passing over disabled ones that share it, and
// needs no button to do so.
bool AlertController::tapAction(const std::string& title) {
    for (const auto& action : actions_) {
        if (action->title() == title && action->isEnabled()) {
            choose(action);
            return true;
        }
    }
    return false;
}

void AlertController::choose(const std::shared_ptr<AlertAction>& action) {
    // chooseCancel() does not look at the enabled flag, so a disabled cancel action is stopped
    // here.
    if (!action->isEnabled()) return;
    auto self = shared_from_this();  // the handler may drop the last reference to the alert
    view()->endEditing(true);
    dismissViewControllerAnimated(true);
    // Comes last, when editing has ended and the dismissal has been requested, so the handler can
    // read the final text of the fields.
    action->runHandler();
}

}  // namespace pf
