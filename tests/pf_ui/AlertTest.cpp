/*
 * Drives pf::AlertController the way a user would, through a driver that taps, types and pastes,
 * and checks actions, text fields, sheets and taps outside the box. Each test builds an alert,
 * presents it from the root controller and then looks at what ran and what is still visible.
 * Handlers record into locals of the test, so those locals must outlive the alert.
 */
#include "support/UiTest.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using pf::AlertAction;
using pf::AlertActionStyle;
using pf::AlertController;
using pf::AlertControllerStyle;

using AlertTest = qvtest::ScreenTest;

TEST_F(AlertTest, TappedActionDismissesThenRunsItsHandler) {
    auto alert = AlertController::alertControllerWithTitle("Delete file?", "It cannot be undone.", AlertControllerStyle::Alert);
    std::vector<std::string> ran;
    bool dismissedFirst = false;
    alert->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel, [&](AlertAction&) { ran.push_back("Cancel"); }));
    alert->addAction(AlertAction::actionWithTitle("Delete", AlertActionStyle::Destructive, [&](AlertAction& a) {
        ran.push_back(a.title());
        // Read inside the handler, because a check made after the tap could not tell whether the
        // dismissal came before or after the handler.
        dismissedFirst = root->presentedViewController() == nullptr;
    }));
    alert->addAction(AlertAction::actionWithTitle("Never", AlertActionStyle::Cancel));  // a second cancel is refused
    ASSERT_EQ(alert->actions().size(), 2u);
    root->presentViewController(alert, true);

    EXPECT_EQ(driver.visibleAlert(), alert);
    EXPECT_TRUE(driver.isShowing("It cannot be undone."));
    EXPECT_TRUE(root->isVisible());  // the alert leaves the screen beneath it showing
    // A title that matches no action fails and leaves the alert up, so the next tap still finds
    // it.
    EXPECT_FALSE(driver.tapAlertAction("Nope"));
    ASSERT_TRUE(driver.tapAlertAction("Delete")) << driver.lastError();
    EXPECT_EQ(ran, (std::vector<std::string>{"Delete"}));
    EXPECT_TRUE(dismissedFirst);
    EXPECT_EQ(driver.visibleAlert(), nullptr);
}

TEST_F(AlertTest, DisabledActionsCannotBeTapped) {
    auto alert = AlertController::alertControllerWithTitle("Rename", "", AlertControllerStyle::Alert);
    auto ok = AlertAction::actionWithTitle("OK", AlertActionStyle::Default);
    alert->addAction(ok);
    alert->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel));
    alert->addTextFieldWithConfigurationHandler([&](pf::TextField& field) {
        field.setPlaceholder("New name");
        field.setTag(1000);
        // The action is shared by the alert and this callback, so typing changes the state of the
        // button on screen. Clearing the field would disable it again.
        field.addTarget(pf::ControlEventEditingChanged, [&](pf::Control& sender) {
            ok->setEnabled(!static_cast<pf::TextField&>(sender).text().empty());
        });
    });
    // Set by hand because the callback runs only on a change, and the field starts out empty.
    ok->setEnabled(false);
    root->presentViewController(alert, false);

    EXPECT_FALSE(driver.tapAlertAction("OK"));
    EXPECT_FALSE(alert->buttonForAction(*ok)->isEnabled());
    // The first text field has the keyboard as soon as the alert shows.
    ASSERT_TRUE(driver.typeText("Report")) << driver.lastError();
    EXPECT_TRUE(alert->buttonForAction(*ok)->isEnabled());
    EXPECT_EQ(std::static_pointer_cast<pf::TextField>(driver.findByTag(1000))->text(), "Report");
    ASSERT_TRUE(driver.tapAlertAction("OK")) << driver.lastError();
    // The field and its text remain readable after the dismissal, though the field has given up
    // the keyboard.
    EXPECT_EQ(alert->textFields().front()->text(), "Report");
    EXPECT_FALSE(alert->textFields().front()->isFirstResponder());
}

TEST_F(AlertTest, AFieldsChangeFilterSeesTypingAndAPasteAsOneChange) {
    // A filter that keeps at most ten characters of a change, as a name field's rule may.
    class TenAtMost : public pf::TextFieldDelegate {
    public:
        bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& text) override {
            replacements.push_back(text);
            // Works out the length the field would have after the change. Typing "b" after "a"
            // gives 1 - 0 + 1 = 2 and is allowed, while pasting 30 characters after "ab" gives 32
            // and is not.
            if (field.text().size() - range.length + text.size() <= 10) return true;
            // Keeps only as much of the new text as fits: 10 - 2 + 0 = 8 characters of the paste.
            // Returning false afterwards stops the field from inserting the whole text as well.
            field.setText(field.text().substr(0, range.location) + text.substr(0, 10 - field.text().size() + range.length));
            return false;
        }
        std::vector<std::string> replacements;
    };
    auto filter = std::make_shared<TenAtMost>();
    auto alert = AlertController::alertControllerWithTitle("Save as", "", AlertControllerStyle::Alert);
    alert->addAction(AlertAction::actionWithTitle("OK", AlertActionStyle::Default));
    alert->addTextFieldWithConfigurationHandler([&](pf::TextField& field) { field.setDelegate(filter); });
    root->presentViewController(alert, false);

    ASSERT_TRUE(driver.typeText("ab")) << driver.lastError();
    ASSERT_TRUE(driver.paste(std::string(30, 'x'))) << driver.lastError();
    EXPECT_EQ(alert->textFields().front()->text(), "ab" + std::string(8, 'x'));
    // Typing asks the delegate once for each character, while a paste arrives as one replacement
    // of 30.
    EXPECT_EQ(filter->replacements, (std::vector<std::string>{"a", "b", std::string(30, 'x')}));
}

TEST_F(AlertTest, SheetsTakeNoTextFieldsAndPutCancelLast) {
    auto sheet = AlertController::alertControllerWithTitle("", "", AlertControllerStyle::ActionSheet);
    sheet->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel));
    sheet->addAction(AlertAction::actionWithTitle("Copy", AlertActionStyle::Default));
    sheet->addAction(AlertAction::actionWithTitle("Move", AlertActionStyle::Default));
    // A sheet ignores the request, so the empty handler is of no consequence.
    sheet->addTextFieldWithConfigurationHandler({});
    EXPECT_TRUE(sheet->textFields().empty());
    root->presentViewController(sheet, false);
    auto buttons = driver.findAllOfType<pf::Button>();
    // An assertion that ends the test, since the lines below index into the list.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->currentTitle(), "Copy");
    // Cancel was added first, yet it comes last in the list and, by the larger y below, lowest on
    // the screen.
    EXPECT_EQ(buttons[2]->currentTitle(), "Cancel");
    EXPECT_GT(buttons[2]->frame().minY(), buttons[1]->frame().minY());
    // The content view (the rounded box with the buttons) is the last subview of the last subview.
    auto content = sheet->view()->subviews().back()->subviews().back();
    EXPECT_EQ(buttons[0]->superview(), content);
    EXPECT_GT(content->layer().cornerRadius(), 0);
}

TEST_F(AlertTest, TappingOutsideASheetRunsItsCancelActionButNotOutsideAnAlert) {
    // Builds and presents one menu in the given style. The handlers keep a reference to ran, so
    // the caller's vector must live as long as the alert does.
    auto present = [&](AlertControllerStyle style, bool withCancel, std::vector<std::string>& ran) {
        auto alert = AlertController::alertControllerWithTitle("Menu", "", style);
        alert->addAction(AlertAction::actionWithTitle("Copy", AlertActionStyle::Default, [&](AlertAction& a) { ran.push_back(a.title()); }));
        if (withCancel) {
            alert->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel, [&](AlertAction& a) { ran.push_back(a.title()); }));
        }
        root->presentViewController(alert, false);
        return alert;
    };
    std::vector<std::string> ran;
    present(AlertControllerStyle::ActionSheet, true, ran);
    // A point near the corner of the screen, away from the box that holds the buttons.
    ASSERT_TRUE(driver.tapAt({20, 20}));
    EXPECT_EQ(ran, (std::vector<std::string>{"Cancel"}));
    EXPECT_EQ(driver.visibleAlert(), nullptr);

    ran.clear();
    auto sheet = present(AlertControllerStyle::ActionSheet, false, ran);  // nothing to cancel with
    // The tap itself succeeds, but with no cancel action there is nothing to run and the sheet
    // stays up.
    ASSERT_TRUE(driver.tapAt({20, 20}));
    EXPECT_EQ(driver.visibleAlert(), sheet);
    // Also closes the sheet, so that the root controller is free to present the next alert.
    EXPECT_TRUE(driver.tapAlertAction("Copy"));

    ran.clear();
    auto alert = present(AlertControllerStyle::Alert, true, ran);
    // This alert does have a cancel action, so the empty list shows that the style decides and not
    // the lack of an action.
    ASSERT_TRUE(driver.tapAt({20, 20}));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(driver.visibleAlert(), alert);
}

}  // namespace
