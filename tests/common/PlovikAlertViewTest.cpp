/*
 * Tests the base dialog, which dims the screen and centres a panel with the content on top, then a
 * 1 point separator and a 50 point button row. The panel's height at the time of showing
 * determines how far the keyboard lift moves it, and a counter of keyboard shows and hides decides
 * when that lift applies. Button taps go to the delegate first and to the block second. Positions
 * are worked out for a 375 × 667 screen; resized content is followed by reSetPlovikViewFrame, and
 * a turned screen by the dialog's rotation call.
 */
#include "ToolkitTest.h"

#include "common/PlovikAlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

namespace {

using qv::PlovikAlertView;

// A dialog with a text field that lifts the panel while the field has the keyboard, as the
// password dialogs do.
class FieldDialog : public PlovikAlertView {
public:
    // Returning true lets the edit go ahead. Each begin is matched by an end below, which keeps
    // the dialog's keyboard counter balanced.
    bool textFieldShouldBeginEditing(pf::TextField&) override {
        keyboardWillShow();
        return true;
    }
    bool textFieldShouldEndEditing(pf::TextField&) override {
        keyboardWillHide();
        return true;
    }
};

// Records tag and index and leaves the dialog open, so a test can tell that a button press alone
// does not close it.
class Receiver : public qv::PlovikAlertViewDelegate {
public:
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t index) override {
        taps.emplace_back(dialog.tag(), index);
    }
    std::vector<std::pair<int64_t, int64_t>> taps;
};

class PlovikAlertViewTest : public qvtest::ToolkitTest {
protected:
    // Builds the dialog without showing it, so a test can still add fields or a delegate. The
    // content's size sets the panel's width and, with 51 added when there are titles, its height.
    // The template parameter lets a test use a subclass.
    template <class Dialog = PlovikAlertView>
    std::shared_ptr<Dialog> makeDialog(pf::Size content, std::vector<std::string> titles) {
        auto dialog = std::make_shared<Dialog>();
        auto view = std::make_shared<pf::View>(pf::Rect(0, 0, content.width, content.height));
        view->setBackgroundColor(pf::Color(1, 1, 1, 0.6));
        dialog->setContainerView(view);
        dialog->setButtonTitles(std::move(titles));
        dialog->setTag(1100);
        return dialog;
    }
    // Returns the buttons in subview order, which the first test checks against their tags. The
    // separator is also a subview of the panel, but the cast filters it out.
    std::vector<std::shared_ptr<pf::Button>> buttonsOf(const PlovikAlertView& dialog) {
        std::vector<std::shared_ptr<pf::Button>> buttons;
        for (const auto& part : dialog.dialogView()->subviews()) {
            if (auto button = std::dynamic_pointer_cast<pf::Button>(part)) buttons.push_back(button);
        }
        return buttons;
    }
    bool isShown(const PlovikAlertView& dialog) const { return dialog.superviewPointer() != nullptr; }
};

TEST_F(PlovikAlertViewTest, PanelHoldsTheContentAboveEqualButtonsCentredOnTheDimmedScreen) {
    auto dialog = makeDialog({300, 150}, {"One", "Two", "Three"});
    dialog->show(pf::InterfaceOrientation::Portrait);
    ASSERT_EQ(dialog->superview(), root->view());
    EXPECT_EQ(dialog->frame(), pf::Rect(0, 0, 375, 667));
    ASSERT_TRUE(dialog->backgroundColor().has_value());
    EXPECT_DOUBLE_EQ(dialog->backgroundColor()->light.a, 0.4);

    const auto panel = dialog->dialogView();
    EXPECT_EQ(dialog->viewWithTag(PlovikAlertView::kDialogViewTag), panel);
    // The sides get (375 - 300) / 2 = 37.5 each, and the height is 150 + 1 + 50 = 201, which puts
    // the top at 233.
    EXPECT_EQ(panel->frame(), pf::Rect(37.5, (667 - 201) / 2.0, 300, 201));  // content + separator + button row
    EXPECT_DOUBLE_EQ(dialog->dialogViewInitHeight(), 201);
    // The end values of the appearing animation are already in place when show returns: full
    // opacity and no transform.
    EXPECT_DOUBLE_EQ(panel->alpha(), 1);
    EXPECT_TRUE(panel->layer().transform().isIdentity());
    ASSERT_FALSE(panel->layer().sublayers().empty());
    EXPECT_NE(dynamic_cast<pf::GradientLayer*>(panel->layer().sublayers().front().get()), nullptr);

    const auto buttons = buttonsOf(*dialog);
    ASSERT_EQ(buttons.size(), 3u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        // A width of 300 split among three buttons gives 100 each, starting at 151, just below the
        // separator. The tag equals the index that the delegate receives on a tap.
        EXPECT_EQ(buttons[i]->frame(), pf::Rect(100.0 * static_cast<double>(i), 151, 100, 50));
        EXPECT_EQ(buttons[i]->tag(), static_cast<int64_t>(i));
    }
    EXPECT_EQ(panel->subviews()[0]->frame(), pf::Rect(0, 150, 300, 1));  // the separator
    const auto animation = pf::Animation::lastRecord();
    ASSERT_TRUE(animation.has_value());
    EXPECT_DOUBLE_EQ(animation->duration, 0.2);
    EXPECT_FALSE(render("dialog_three_buttons").empty());
}

TEST_F(PlovikAlertViewTest, WithoutTitlesThePanelIsTheContentAlone) {
    auto dialog = makeDialog({280, 120}, {});
    dialog->show(pf::InterfaceOrientation::Portrait);
    EXPECT_TRUE(buttonsOf(*dialog).empty());
    EXPECT_DOUBLE_EQ(dialog->dialogView()->frame().height(), 120);
    // Without titles the panel's new height is exactly the content's 160, with neither separator
    // nor button row added, so its top moves to 253.5.
    dialog->containerView()->setFrame(pf::Rect(0, 0, 280, 160));
    dialog->reSetPlovikViewFrame();
    EXPECT_EQ(dialog->dialogView()->frame(), pf::Rect(47.5, (667 - 160) / 2.0, 280, 160));

    auto plain = std::make_shared<PlovikAlertView>();  // no content: a 300 × 150 one is made
    plain->show(pf::InterfaceOrientation::Portrait);
    // No titles were set on this dialog either, and that gives one Close button, whereas the
    // explicitly empty list above gave none.
    EXPECT_EQ(plain->dialogView()->frame().size, (pf::Size{300, 201}));
    EXPECT_EQ(buttonsOf(*plain).front()->currentTitle(), "Close");
}

TEST_F(PlovikAlertViewTest, ButtonsGoToTheDelegateAndOnlyTheDialogItselfCloses) {
    auto receiver = std::make_shared<Receiver>();
    auto dialog = makeDialog({300, 100}, {"OK", "Cancel"});
    std::vector<int64_t> blockTaps;
    // The block is registered before the delegate, so the order in which they are called does not
    // come from the order of setup.
    dialog->setOnButtonTouchUpInside([&](PlovikAlertView&, int64_t index) {
        blockTaps.push_back(index);
        EXPECT_EQ(receiver->taps.size(), blockTaps.size());  // the delegate hears first
    });
    dialog->setDelegate(receiver);
    dialog->show(pf::InterfaceOrientation::Portrait);
    ASSERT_TRUE(driver.tap("Cancel")) << driver.lastError();
    ASSERT_TRUE(driver.tap("OK")) << driver.lastError();
    EXPECT_EQ(receiver->taps, (std::vector<std::pair<int64_t, int64_t>>{{1100, 1}, {1100, 0}}));
    EXPECT_EQ(blockTaps, (std::vector<int64_t>{1, 0}));
    EXPECT_TRUE(isShown(*dialog));
    // The delegate left the dialog open, so it is closed here by hand; besides leaving the screen
    // it also gives up its subviews.
    dialog->close();
    driver.settle();
    EXPECT_FALSE(isShown(*dialog));
    EXPECT_TRUE(dialog->subviews().empty());

    auto own = makeDialog({300, 100}, {"OK"});  // its own delegate: any button closes it
    std::weak_ptr<PlovikAlertView> gone = own;
    own->show(pf::InterfaceOrientation::Portrait);
    // From here on the test holds no owning pointer, and the shown dialog lives on through the
    // screen. That it is gone after the tap shows that acting as its own delegate creates no
    // owning cycle.
    own.reset();
    ASSERT_TRUE(driver.tap("OK")) << driver.lastError();
    EXPECT_EQ(gone.lock(), nullptr);
}

TEST_F(PlovikAlertViewTest, KeyboardShowsAndHidesAreCounted) {
    auto dialog = makeDialog({300, 149}, {"OK"});
    dialog->show(pf::InterfaceOrientation::Portrait);
    // The panel is 149 + 51 = 200 high, so its centred top is 233.5, and a lift of 213.5 leaves a
    // gap of 20 above it.
    const double centredTop = (667 - 200) / 2.0;
    EXPECT_DOUBLE_EQ(dialog->keyboardShowUpLength(), centredTop - 20);

    // The counter may go below zero. The show that follows then brings it to 0, not 1, and the
    // panel stays centred.
    dialog->keyboardWillHide();  // a hide without a show
    EXPECT_EQ(dialog->keyBoardShowRetainCount(), -1);
    dialog->keyboardWillShow();
    EXPECT_DOUBLE_EQ(dialog->dialogView()->frame().minY(), centredTop);

    // Two shows take the counter from 0 to 2 but lift the panel once, to 20. The first hide leaves
    // 1 and the panel stays up; the second reaches 0 and brings it back down.
    dialog->keyboardWillShow();
    dialog->keyboardWillShow();
    dialog->keyboardWillHide();
    EXPECT_DOUBLE_EQ(dialog->dialogView()->frame().minY(), 20);
    dialog->keyboardWillHide();
    EXPECT_DOUBLE_EQ(dialog->dialogView()->frame().minY(), centredTop);

    pf::Screen::main().setOrientation(pf::InterfaceOrientation::LandscapeRight);  // still the longer side
    dialog->willAnimateRotationToInterfaceOrientationForPlovikIOS8();
    EXPECT_DOUBLE_EQ(dialog->keyboardShowUpLength(), (667 - 200) / 2.0 - 20);
    pf::Device::current().setUserInterfaceIdiom(pf::UserInterfaceIdiom::Pad);  // the shorter side, 88 below the top
    // The length is not held at zero: 87.5 - 88 gives -0.5.
    EXPECT_DOUBLE_EQ(dialog->keyboardShowUpLength(), (375 - 200) / 2.0 - 88);
}

TEST_F(PlovikAlertViewTest, PanelRisesOverTheKeyboardWhileItsFieldIsEdited) {
    auto dialog = makeDialog<FieldDialog>({284, 120}, {"OK", "Cancel"});
    auto first = std::make_shared<pf::TextField>(pf::Rect(12, 20, 260, 30));
    auto second = std::make_shared<pf::TextField>(pf::Rect(12, 70, 260, 30));
    // The dialog is the delegate of both fields, so starting or ending an edit reaches the
    // keyboard calls in FieldDialog.
    for (const auto& field : {first, second}) {
        field->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(dialog));
        field->setBorderStyle(pf::TextBorderStyle::Line);
        dialog->containerView()->addSubview(field);
    }
    first->setPlaceholder("Password");
    dialog->show(pf::InterfaceOrientation::Portrait);
    ASSERT_TRUE(driver.tap(first)) << driver.lastError();
    EXPECT_DOUBLE_EQ(dialog->dialogView()->frame().minY(), 20);
    EXPECT_FALSE(render("dialog_keyboard_lift").empty());
    // Moving between the fields causes one more show and one more hide, so the counter ends at 1
    // again.
    ASSERT_TRUE(driver.tap(second)) << driver.lastError();  // focus moves: the panel stays
    EXPECT_DOUBLE_EQ(dialog->dialogView()->frame().minY(), 20);
    EXPECT_EQ(dialog->keyBoardShowRetainCount(), 1);
    // Ending the last edit brings the counter to 0. The panel is 120 + 51 = 171 high, so it
    // returns to a top of 248.
    second->resignFirstResponder();
    EXPECT_DOUBLE_EQ(dialog->dialogView()->frame().minY(), (667 - 171) / 2.0);
}

TEST_F(PlovikAlertViewTest, GrownContentReLaysOutThePanelButTheLiftKeepsTheShownHeight) {
    auto dialog = makeDialog({280, 100}, {"OK", "Cancel"});
    dialog->show(pf::InterfaceOrientation::Portrait);
    // This is (667 - 151) / 2 - 20 = 238, taken from the height at showing. The grown height of
    // 251 would give 188 instead.
    const double lift = dialog->keyboardShowUpLength();
    dialog->containerView()->setFrame(pf::Rect(0, 0, 280, 200));
    dialog->reSetPlovikViewFrame();
    const auto panel = dialog->dialogView();
    EXPECT_EQ(panel->frame(), pf::Rect(47.5, (667 - 251) / 2.0, 280, 251));
    // The parts of the panel follow the content: separator at 200, buttons at 201, and the
    // gradient stretched to the full 251.
    for (const auto& button : buttonsOf(*dialog)) EXPECT_DOUBLE_EQ(button->frame().minY(), 201);
    EXPECT_DOUBLE_EQ(panel->subviews()[0]->frame().minY(), 200);
    EXPECT_EQ(panel->layer().sublayers().front()->frame(), pf::Rect(0, 0, 280, 251));
    EXPECT_DOUBLE_EQ(dialog->keyboardShowUpLength(), lift);
    EXPECT_FALSE(render("dialog_grown").empty());
}

TEST_F(PlovikAlertViewTest, RotationWithTheKeyboardUpCentresForTheNewScreenAndLiftsOnce) {
    auto dialog = makeDialog({300, 99}, {"OK"});
    dialog->show(pf::InterfaceOrientation::Portrait);
    // Lifts the panel while still in portrait, so the rotation below has to deal with a lift
    // already in force.
    dialog->keyboardWillShow();
    pf::Screen::main().setOrientation(pf::InterfaceOrientation::LandscapeLeft);
    dialog->willAnimateRotationToInterfaceOrientationForPlovikIOS8();
    EXPECT_EQ(dialog->frame(), pf::Rect(0, 0, 667, 375));
    const pf::Rect panel = dialog->dialogView()->frame();
    EXPECT_DOUBLE_EQ(panel.minX(), (667 - 300) / 2.0);
    // The lift is taken from the newly centred top: 112.5 - 238.5 = -126. The portrait position is
    // not carried over, and the lift is not applied twice.
    EXPECT_DOUBLE_EQ(panel.minY(), (375 - 150) / 2.0 - dialog->keyboardShowUpLength());
    EXPECT_DOUBLE_EQ(panel.minY(), (375 - 150) / 2.0 - ((667 - 150) / 2.0 - 20));
}

}  // namespace
