// The title and comment dialog, used as a person uses it: the limits (never half a surrogate
// pair), the comment's placeholder, the title's width rule, the return key and read-only mode.

#include "media/PicViewCommitDialogIOS7.h"

#include "support/UiTest.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// Works on one dialog per test, built but not yet shown, so a test can fill in texts or set
// read-only mode before it calls show(). The tests then act through the driver as a person would
// and read the result back from the dialog's own fields.
class PicViewCommitDialogTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // With an empty table, localized texts come out as their keys, which is why the tests can
        // compare with names such as "message_please_input_comment".
        pf::Localization::setTable({});
        dialog = PicViewCommitDialogIOS7::create();
        dialog->setTitle(pf::localized("button_commit_edit"));
        dialog->setButtonTitles({"button_save_space", "alert_cancel"});
    }
    void TearDown() override {
        // Closing comes first, and settling lets it finish while the table and the base fixture's
        // screen are still in place.
        dialog->close();
        driver.settle();
        pf::Localization::clearTable();
        ScreenTest::TearDown();
    }
    void show() {
        dialog->showOver(pf::InterfaceOrientation::Portrait, root->view());
        driver.settle();
    }

    std::shared_ptr<PicViewCommitDialogIOS7> dialog;
};

TEST_F(PicViewCommitDialogTest, TheLimitsCutAtWholeCharacters) {
    show();
    ASSERT_TRUE(driver.tap(dialog->titleField())) << driver.lastError();
    // The emoji is one character but two UTF-16 units, so 99 + 2 = 101 would pass the title's
    // limit of 100. The whole character is dropped, not half of it.
    ASSERT_TRUE(driver.paste(std::string(99, 't') + "\xF0\x9F\x93\xB7")) << driver.lastError();  // 99 + a pair
    EXPECT_EQ(dialog->titleField()->text(), std::string(99, 't'));
    // One unit is still free after the refused pair: "u" takes the 100th place and "v" no longer
    // fits.
    ASSERT_TRUE(driver.typeText("uv")) << driver.lastError();
    EXPECT_EQ(dialog->titleField()->text(), std::string(99, 't') + "u");

    ASSERT_TRUE(driver.tap(dialog->txtView())) << driver.lastError();
    ASSERT_TRUE(driver.paste(std::string(600, 'c'))) << driver.lastError();
    EXPECT_EQ(dialog->txtView()->text(), std::string(500, 'c'));
    // Set in code to leave one unit below the comment's limit of 500. The pair pasted next would
    // make 501, so nothing of it goes in.
    dialog->txtView()->setText(std::string(499, 'c'));
    ASSERT_TRUE(driver.paste("\xF0\x9F\x93\xB7")) << driver.lastError();
    EXPECT_EQ(pf::utf16Length(dialog->txtView()->text()), 499u);
}

TEST_F(PicViewCommitDialogTest, TheCommentPlaceholderFollowsTheText) {
    show();
    EXPECT_EQ(dialog->commitField()->placeholder(), "message_please_input_comment");
    ASSERT_TRUE(driver.tap(dialog->txtView())) << driver.lastError();
    ASSERT_TRUE(driver.typeText("a")) << driver.lastError();
    // The typing goes into txtView, but the placeholder belongs to commitField, so the dialog has
    // to clear and restore it as the other view's text changes.
    EXPECT_EQ(dialog->commitField()->placeholder(), "");
    ASSERT_TRUE(driver.deleteBackward()) << driver.lastError();
    EXPECT_EQ(dialog->commitField()->placeholder(), "message_please_input_comment");
}

TEST_F(PicViewCommitDialogTest, AShortTitleKeepsTheFieldWideALongOneWidensAndScrolls) {
    show();
    EXPECT_EQ(dialog->titleField()->frame().width(), 263);
    ASSERT_TRUE(driver.tap(dialog->titleField())) << driver.lastError();
    ASSERT_TRUE(driver.typeText("Pier")) << driver.lastError();
    EXPECT_EQ(dialog->titleField()->frame().width(), 263);
    const std::string longTitle(60, 'W');
    ASSERT_TRUE(driver.paste(longTitle)) << driver.lastError();
    const double textWidth = dialog->titleField()->font().sizeOfText(dialog->titleField()->text()).width;
    // Guards the premise: if the 64 characters fitted into 243 points, the field would stay at its
    // least width of 263 and the checks below would show no widening.
    EXPECT_GT(textWidth + 20, 263);
    EXPECT_DOUBLE_EQ(dialog->titleField()->frame().width(), textWidth + 20);
    EXPECT_DOUBLE_EQ(dialog->titleScrollView()->contentSize().width, textWidth + 20);
    // The scroll view's own frame stays put while its content grows, and that difference is what
    // makes the long title scrollable.
    EXPECT_EQ(dialog->titleScrollView()->frame().width(), 263);
}

TEST_F(PicViewCommitDialogTest, ReturnKeepsTheKeyboardAndTheCommentFieldNeverTakesIt) {
    show();
    ASSERT_TRUE(driver.tap(dialog->titleField())) << driver.lastError();
    ASSERT_TRUE(driver.pressReturn()) << driver.lastError();
    EXPECT_TRUE(dialog->titleField()->isFirstResponder());
    // The delegate method is asked directly, since it is the answer false that keeps the keyboard
    // away from this field.
    EXPECT_FALSE(dialog->textFieldShouldBeginEditing(*dialog->commitField()));
}

TEST_F(PicViewCommitDialogTest, ReadOnlyShowsTheTextsAndChangesNothing) {
    dialog->setTitle(pf::localized("word_comment_show"));
    dialog->setButtonTitles({"alert_cancel"});
    dialog->titleField()->setText("Pier");
    dialog->txtView()->setText("Morning light");
    dialog->setIsReadOnly(true);
    show();
    EXPECT_TRUE(driver.isShowing("word_comment_show"));
    EXPECT_FALSE(driver.isShowing("button_save_space"));
    EXPECT_FALSE(dialog->titleField()->isEnabled());
    EXPECT_FALSE(dialog->txtView()->isEditable());
    // Read-only mode locks the title field and the text view only; commitField stays enabled.
    EXPECT_TRUE(dialog->commitField()->isEnabled());
    (void)driver.tap(dialog->titleField());
    (void)driver.typeText("x");
    (void)driver.tap(dialog->txtView());
    (void)driver.typeText("y");
    // The driver may refuse taps and typing on locked fields, so those results are ignored and the
    // unchanged texts are the proof.
    EXPECT_EQ(dialog->titleField()->text(), "Pier");
    EXPECT_EQ(dialog->txtView()->text(), "Morning light");
}

}  // namespace
}  // namespace qv
