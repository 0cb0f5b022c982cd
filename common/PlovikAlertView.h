#pragma once
// The modal dialog: a view over the whole screen that dims it and holds one panel made of a
// content view above a row of equal-width buttons. It reports a tapped button to its delegate
// (itself by default, which closes it) and then to an optional block, pops in and fades out,
// lifts its panel while a text input inside it has the keyboard, re-lays out after its content
// changed height and re-centres after a rotation. Main thread only.
//
// A shown dialog: the dialog (full screen, black at 0.4) → the panel (`dialogView`, tag 9001;
// a gradient layer beneath everything) → the separator line, the content view, the buttons.
// Owners give the dialog a tag of their own (never 9001) and close it from their delegate.
//
// Life: made → show (the host holds it) → close (removed after its 0.2 s animation).

#include "common/PlovikAlertViewDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class Button;
}  // namespace pf

namespace qv {

class PlovikAlertView : public pf::View,
                        public PlovikAlertViewDelegate,
                        public pf::TextFieldDelegate,
                        public pf::TextViewDelegate {
public:
    static constexpr int64_t kDialogViewTag = 9001;
    static constexpr double kButtonHeight = 50;
    static constexpr double kSeparatorHeight = 1;
    static constexpr double kDefaultContainerWidth = 300;
    static constexpr double kDefaultContainerHeight = 150;
    static constexpr double kAnimationSeconds = 0.2;

    using ButtonBlock = std::function<void(PlovikAlertView& dialog, int64_t buttonIndex)>;

    // Frame: the parent's frame, or the main screen's bounds without a parent.
    explicit PlovikAlertView(std::shared_ptr<pf::View> parentView = nullptr);
    ~PlovikAlertView() override;

    // ---- fields
    int64_t keyBoardShowRetainCount() const { return keyBoardShowRetainCount_; }
    double dialogViewInitHeight() const { return dialogViewInitHeight_; }
    pf::InterfaceOrientation initOrientation() const { return initOrientation_; }
    const std::shared_ptr<pf::View>& parentView() const { return parentView_; }
    const std::shared_ptr<pf::View>& dialogView() const { return dialogView_; }
    const std::shared_ptr<pf::View>& containerView() const { return containerView_; }
    void setContainerView(std::shared_ptr<pf::View> view) { containerView_ = std::move(view); }
    void setSubView(std::shared_ptr<pf::View> view) { setContainerView(std::move(view)); }
    // The dialog itself unless another delegate was set; an expired one receives nothing.
    std::shared_ptr<PlovikAlertViewDelegate> delegate();
    void setDelegate(std::weak_ptr<PlovikAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
    void setButtonTitles(std::vector<std::string> titles) { buttonTitles_ = std::move(titles); }
    bool useMotionEffects() const { return useMotionEffects_; }
    void setUseMotionEffects(bool use) { useMotionEffects_ = use; }
    double keyboardDefaultTopPhone() const { return keyboardDefaultTopPhone_; }
    void setKeyboardDefaultTopPhone(double top) { keyboardDefaultTopPhone_ = top; }
    double keyboardDefaultTopPad() const { return keyboardDefaultTopPad_; }
    void setKeyboardDefaultTopPad(double top) { keyboardDefaultTopPad_ = top; }
    const ButtonBlock& onButtonTouchUpInside() const { return onButtonTouchUpInside_; }
    void setOnButtonTouchUpInside(ButtonBlock block) { onButtonTouchUpInside_ = std::move(block); }

    // ---- showing and closing
    // Over the view of the application window's root controller.
    virtual void show(pf::InterfaceOrientation orientation);
    // Over `host` (ignored when the dialog has a parent view).
    void show(pf::InterfaceOrientation orientation, const std::shared_ptr<pf::View>& rootViewWindow);
    void close();

    // ---- buttons
    void plovikdialogButtonTouchUpInside(pf::Button& button);
    // The dialog as its own delegate: closes.
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;

    // ---- layout changes while shown
    // After the content view changed height: panel, buttons and separator follow; the lift
    // keeps the height the panel had when shown.
    void reSetPlovikViewFrame();
    // Counted: the panel lifts on the first show and drops when every show had its hide.
    void keyboardWillShow();
    void keyboardWillHide();
    // How far the panel lifts: its top comes to the margin below the screen's top.
    double keyboardShowUpLength() const;
    void TransFormWhenKeyboardShow();
    void willAnimateRotationToInterfaceOrientationForPlovikIOS8();
    void willAnimateRotationToInterfaceOrientationForCustom(pf::InterfaceOrientation orientation);

    // ---- building (called by show)
    std::shared_ptr<pf::View> createContainerView();
    void addButtonsToView(pf::View& dialogView);
    void applyMotionEffects();

protected:
    // Observations of the default centre that end when the dialog closes or goes.
    void observe(std::string name, pf::NotificationCenter::Handler handler);

private:
    void liftPanel(double dy);

    int64_t keyBoardShowRetainCount_ = 0;
    double dialogViewInitHeight_ = 0;
    pf::InterfaceOrientation initOrientation_ = pf::InterfaceOrientation::Portrait;
    std::shared_ptr<pf::View> parentView_;
    std::shared_ptr<pf::View> dialogView_;
    std::shared_ptr<pf::View> containerView_;
    std::optional<std::weak_ptr<PlovikAlertViewDelegate>> delegate_;  // nullopt: the dialog itself
    std::vector<std::string> buttonTitles_{"Close"};
    bool useMotionEffects_ = false;
    double keyboardDefaultTopPhone_ = 20;
    double keyboardDefaultTopPad_ = 88;
    ButtonBlock onButtonTouchUpInside_;
    // Button row and separator heights of the last build (0 without titles); re-layout reads them.
    double buttonHeight_ = 0;
    double separatorHeight_ = 0;
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv
