/*
 * Tests the dialog with a picker wheel: its layout, its row views and the row an owner reads on
 * OK. makeDialog sets up six entries without showing the dialog, so a test can place the wheel
 * first. Two row numbers exist side by side, the wheel's own and the one last set on the dialog in
 * code, and spinning the wheel changes just the first.
 */
#include "ToolkitTest.h"

#include "common/PickerDialogIOS7.h"

#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

#include <gtest/gtest.h>

namespace {

using qv::PickerDialogIOS7;

class PageJumpOwner : public qv::PlovikAlertViewDelegate {
public:
    void plovikdialogButtonTouchUpInside(qv::PlovikAlertView& dialog, int64_t index) override {
        // The wheel is asked, not the dialog's selectedRow, which does not follow a spin. The
        // static_cast requires that this owner is set on picker dialogs alone. On Cancel chosen
        // keeps its -1.
        if (index == 0) chosen = static_cast<PickerDialogIOS7&>(dialog).pickerView()->selectedRowInComponent(0);
        dialog.close();
    }
    int64_t chosen = -1;
};

class PickerDialogTest : public qvtest::ToolkitTest {
protected:
    std::shared_ptr<PickerDialogIOS7> makeDialog() {
        auto dialog = PickerDialogIOS7::create();
        dialog->setButtonTitles({"alert_ok", "alert_cancel"});
        dialog->setTag(3001);
        dialog->setDelegate(owner);
        dialog->setTitle("button_page_move");
        dialog->setDataArray({"1 / 6", "2 / 6", "3 / 6", "4 / 6", "5 / 6", "6 / 6"});
        return dialog;
    }
    std::shared_ptr<PageJumpOwner> owner = std::make_shared<PageJumpOwner>();
};

TEST_F(PickerDialogTest, ContentSitsAboveTheWheelAndThePanelAddsTheButtonRow) {
    auto dialog = makeDialog();
    const double h = pf::PickerView::kDefaultSize.height;
    // The label spans 10 to 40 and the wheel starts at 30, so the two overlap by 10. Separator and
    // buttons add 1 + 50 to h + 30, hence the panel height of h + 81 below.
    EXPECT_EQ(dialog->containerView()->frame(), pf::Rect(0, 0, 262, h + 30));
    EXPECT_EQ(dialog->innerLabel()->frame(), pf::Rect(0, 10, 262, 30));
    EXPECT_EQ(dialog->pickerView()->frame(), pf::Rect(0, 30, 262, h));
    dialog->setSelectedRow(3);
    dialog->show(pf::InterfaceOrientation::Portrait);
    EXPECT_EQ(dialog->dialogView()->frame().size, (pf::Size{262, h + 81}));
    EXPECT_FALSE(render("picker_dialog").empty());

    ASSERT_NE(dialog->pickerView()->viewForRow(3, 0), nullptr);  // the wheel shows the dialog's row views
    auto row = std::dynamic_pointer_cast<pf::Label>(dialog->viewForRow(*dialog->pickerView(), 3, 0, nullptr));
    ASSERT_NE(row, nullptr);
    // The escape takes exactly four hex digits, so the text is one ideographic space followed by
    // "4 / 6", the entry at row 3.
    EXPECT_EQ(row->text(), "\u30004 / 6");
    EXPECT_EQ(row->font(), pf::Font::boldSystemFont(20));
    EXPECT_EQ(row->textAlignment(), pf::TextAlignment::Left);
    EXPECT_EQ(row->bounds().size, (pf::Size{262, 25}));
}

TEST_F(PickerDialogTest, OkReturnsTheRowThePersonSpunTo) {
    auto dialog = makeDialog();
    dialog->setSelectedRow(1);
    dialog->show(pf::InterfaceOrientation::Portrait);
    ASSERT_TRUE(driver.pick(dialog->pickerView(), 4)) << driver.lastError();
    EXPECT_EQ(dialog->selectedRow(), 1);  // only what was set in code
    ASSERT_TRUE(driver.tap("alert_ok")) << driver.lastError();
    EXPECT_EQ(owner->chosen, 4);
    EXPECT_EQ(dialog->superviewPointer(), nullptr);
}

TEST_F(PickerDialogTest, SelectedRowMovesTheWheelOnlyWhenItChanges) {
    auto dialog = makeDialog();
    dialog->setSelectedRow(0);
    EXPECT_EQ(dialog->pickerView()->selectedRowInComponent(0), 0);
    dialog->setSelectedRow(3);
    EXPECT_EQ(dialog->pickerView()->selectedRowInComponent(0), 3);
    // Moves the wheel directly, so the dialog still remembers 3 and the next call counts as no
    // change.
    dialog->pickerView()->selectRow(5, 0);
    dialog->setSelectedRow(3);  // the row last set: the wheel stays where it is
    EXPECT_EQ(dialog->pickerView()->selectedRowInComponent(0), 5);

    // Such a view must lead to a newly made label, not to null; row 2 holds the third entry.
    auto foreign = std::make_shared<pf::View>();  // a reused view that is not a label
    auto made = std::dynamic_pointer_cast<pf::Label>(dialog->viewForRow(*dialog->pickerView(), 2, 0, foreign));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text(), "\u30003 / 6");
}

}  // namespace
