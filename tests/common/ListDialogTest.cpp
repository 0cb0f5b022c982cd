/*
 * Drives the list dialogs as a person would: shows them, taps the tick buttons inside their table
 * rows and compares the resulting selection, row texts and sizes. The fixture's show gives a
 * dialog its delegate, entries and title before it appears; the helpers then find cells by row and
 * the parts inside them by tag. In the dialogs with a select-all row that row is 0 and the entries
 * start at 1, while in the others they start at 0. OK and Cancel reach the shared owner as 0 and
 * 1, and the owner closes the dialog.
 */
#include "ToolkitTest.h"

#include "common/MultiSelectDialogHaveALLIOS7.h"
#include "common/MultiSelectDialogHaveALLInfoIOS7.h"
#include "common/MultiSelectDialogIOS7.h"
#include "common/SingleSelectDialogIOS7.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

namespace {

using qv::ListSelectDialog;
using Rows = std::vector<int64_t>;

// An owner that reads the choice on OK and closes the dialog, as screens do.
class Owner : public qv::PlovikAlertViewDelegate {
public:
    void plovikdialogButtonTouchUpInside(qv::PlovikAlertView& dialog, int64_t index) override {
        pressed.push_back(index);
        // The cast leaves chosen untouched for the multi-choice dialogs, and the index test does
        // the same for Cancel.
        if (auto* single = dynamic_cast<qv::SingleSelectDialogIOS7*>(&dialog); single && index == 0) {
            chosen = single->selectIndex();
        }
        dialog.close();
    }
    std::vector<int64_t> pressed;
    // Starts at -2 because -1 is a real answer: the single-choice dialog reports it when no row
    // was picked.
    int64_t chosen = -2;
};

class ListDialogTest : public qvtest::ToolkitTest {
protected:
    // The tests make presets such as setSelectIndex before this call, since it fills the table and
    // puts it on the screen.
    void show(const std::shared_ptr<ListSelectDialog>& dialog, std::vector<std::string> entries) {
        dialog->setDelegate(owner);
        dialog->setTag(2204);
        dialog->changeDataArrayQV(std::move(entries));
        dialog->setTitle("Functions");
        dialog->show(pf::InterfaceOrientation::Portrait);
        driver.settle();
    }
    std::shared_ptr<pf::TableViewCell> cell(const ListSelectDialog& dialog, int64_t row) {
        return dialog.tableview()->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
    }
    // A failed ASSERT here returns from tick alone, so the calling test goes on with an unchanged
    // selection.
    void tick(const ListSelectDialog& dialog, int64_t row) {
        auto found = cell(dialog, row);
        ASSERT_NE(found, nullptr) << "row " << row;
        ASSERT_TRUE(driver.tap(found->viewWithTag(ListSelectDialog::kTickTag))) << driver.lastError();
    }
    // The row must have a cell at this moment, since the lookup result is used directly here and
    // in textOf.
    bool ticked(const ListSelectDialog& dialog, int64_t row) {
        return std::static_pointer_cast<pf::Button>(cell(dialog, row)->viewWithTag(ListSelectDialog::kTickTag))->isSelected();
    }
    std::string textOf(const ListSelectDialog& dialog, int64_t row) {
        return std::static_pointer_cast<pf::Label>(cell(dialog, row)->viewWithTag(ListSelectDialog::kTextTag))->text();
    }

    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(ListDialogTest, SelectAllDialogSizesToItsRowsAndTicksAll) {
    auto dialog = qv::MultiSelectDialogHaveALLIOS7::create();
    show(dialog, {"Album", "Memo", "Recorder"});
    // Three entries plus the select-all row make 4 × 44 = 176 for the table, and the 44 above it
    // bring the content to 220. The panel adds the separator and the button row, 1 + 50, giving
    // 271.
    EXPECT_EQ(dialog->containerView()->frame(), pf::Rect(0, 0, 280, 220));
    EXPECT_EQ(dialog->tableview()->frame(), pf::Rect(0, 44, 280, 176));
    EXPECT_EQ(dialog->dialogView()->frame().size, (pf::Size{280, 271}));
    EXPECT_EQ(dialog->tableview()->numberOfRowsInSection(0), 4);
    EXPECT_EQ(cell(*dialog, 1)->frame().height(), 44);
    EXPECT_EQ(textOf(*dialog, 0), "label_all_select_on");
    EXPECT_EQ(textOf(*dialog, 2), "Memo");
    const auto tickButton = std::static_pointer_cast<pf::Button>(cell(*dialog, 1)->viewWithTag(ListSelectDialog::kTickTag));
    EXPECT_EQ(tickButton->frame(), pf::Rect(13, 13, 18, 18));
    EXPECT_FALSE(tickButton->imageForState(pf::ControlStateNormal).isNull());
    EXPECT_FALSE(tickButton->imageForState(pf::ControlStateSelected).isNull());

    // Ticks are kept in the order they were made. The third one completes the entries, which makes
    // the dialog add row 0 itself and switch that row's text.
    for (int64_t row : {1, 2, 3}) tick(*dialog, row);
    EXPECT_EQ(dialog->selectedIndexs(), (Rows{1, 2, 3, 0}));  // the select-all row comes last
    EXPECT_TRUE(ticked(*dialog, 0));
    EXPECT_EQ(textOf(*dialog, 0), "label_all_select_off");
    EXPECT_FALSE(render("list_select_all").empty());
    // Unticking one entry takes out row 0 as well, since the entries are no longer all chosen.
    tick(*dialog, 2);
    EXPECT_EQ(dialog->selectedIndexs(), (Rows{1, 3}));
    EXPECT_EQ(textOf(*dialog, 0), "label_all_select_on");

    // Ticking row 0 rebuilds the selection in row order; appending to the {1, 3} left from above
    // would have given {1, 3, 0, 2}. A second tap on it clears the selection.
    tick(*dialog, 0);
    EXPECT_EQ(dialog->selectedIndexs(), (Rows{0, 1, 2, 3}));
    tick(*dialog, 0);
    EXPECT_TRUE(dialog->selectedIndexs().empty());

    ASSERT_TRUE(driver.tap(cell(*dialog, 1)->viewWithTag(ListSelectDialog::kTextTag)));  // the row, not its tick
    EXPECT_TRUE(dialog->selectedIndexs().empty());
    EXPECT_EQ(cell(*dialog, 1)->selectionStyle(), pf::TableViewCellSelectionStyle::None);

    ASSERT_TRUE(driver.tap("alert_ok")) << driver.lastError();
    EXPECT_EQ(owner->pressed, (Rows{0}));
    EXPECT_EQ(dialog->superviewPointer(), nullptr);
}

TEST_F(ListDialogTest, WithOneEntryItsTickAlsoTicksTheSelectAllRow) {
    auto dialog = qv::MultiSelectDialogHaveALLIOS7::create();
    show(dialog, {"Only"});
    // Row 1 is the whole list here, so the first tap completes the full selection and the second
    // one breaks it.
    tick(*dialog, 1);
    EXPECT_EQ(dialog->selectedIndexs(), (Rows{1, 0}));
    tick(*dialog, 1);
    EXPECT_TRUE(dialog->selectedIndexs().empty());
}

TEST_F(ListDialogTest, SingleChoiceKeepsOneTickedRow) {
    auto dialog = qv::SingleSelectDialogIOS7::create();
    // There is no select-all row in this dialog, so index 2 is "Large", and the height is four
    // rows of 44 plus the 44 above them, 220.
    dialog->setSelectIndex(2);
    show(dialog, {"Small", "Medium", "Large", "Original"});
    EXPECT_EQ(dialog->containerView()->frame().height(), 44.0 * 4 + 44);
    EXPECT_TRUE(ticked(*dialog, 2));
    EXPECT_FALSE(ticked(*dialog, 0));
    EXPECT_FALSE(render("list_single").empty());
    tick(*dialog, 2);  // the ticked row stays ticked
    EXPECT_EQ(dialog->selectIndex(), 2);
    tick(*dialog, 3);
    EXPECT_FALSE(ticked(*dialog, 2));
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_EQ(owner->chosen, 3);

    // A dialog without a preset or a tap must answer -1. The owner still holds 3 from the first
    // dialog, so the value cannot be a leftover.
    auto fresh = qv::SingleSelectDialogIOS7::create();
    show(fresh, {"A", "B"});
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_EQ(owner->chosen, -1);
}

TEST_F(ListDialogTest, PlainMultiChoiceTogglesRowsOnly) {
    auto dialog = qv::MultiSelectDialogIOS7::create();
    show(dialog, {"A", "B", "C"});
    EXPECT_EQ(dialog->tableview()->numberOfRowsInSection(0), 3);
    // Row 2 is ticked and unticked again around the tap on row 0, which leaves row 0 alone in the
    // selection.
    tick(*dialog, 2);
    tick(*dialog, 0);
    tick(*dialog, 2);
    EXPECT_EQ(dialog->selectedIndexs(), (Rows{0}));
    ASSERT_TRUE(driver.tap("alert_cancel"));
    EXPECT_EQ(owner->pressed, (Rows{1}));
}

TEST_F(ListDialogTest, InfoVariantShowsThePresetChoiceAndScrollsLongLines) {
    auto dialog = qv::MultiSelectDialogHaveALLInfoIOS7::create();
    // The preset uses table rows, so it includes 0 for the select-all row. Info text i belongs to
    // row i + 1, which is why row 1 reads "Album"; the entries given to show go into the scrolling
    // line below it.
    dialog->setSelectedIndexs({1, 2, 0});
    dialog->setInfoArray({"Album", "Memo"});
    show(dialog, {"/FOLDER/Photos/2026/a very long folder name that does not fit", "/FOLDER/Memo"});
    EXPECT_TRUE(ticked(*dialog, 0));
    EXPECT_TRUE(ticked(*dialog, 1));
    EXPECT_EQ(textOf(*dialog, 1), "Album");
    auto scroll = std::static_pointer_cast<pf::ScrollView>(
        cell(*dialog, 1)->viewWithTag(qv::MultiSelectDialogHaveALLInfoIOS7::kScrollTag));
    EXPECT_FALSE(scroll->isHidden());
    // The line starts right of the 44 wide tick area, leaving 280 - 44 = 236, and takes the lower
    // half of the 44 high row.
    EXPECT_EQ(scroll->frame(), pf::Rect(44, 22, 236, 22));
    EXPECT_GT(scroll->contentSize().width, 236);
    EXPECT_EQ(std::static_pointer_cast<pf::ScrollView>(
                  cell(*dialog, 2)->viewWithTag(qv::MultiSelectDialogHaveALLInfoIOS7::kScrollTag))
                  ->contentSize()
                  .width,
              236);  // a short line keeps the row's width
    EXPECT_TRUE(cell(*dialog, 0)->viewWithTag(qv::MultiSelectDialogHaveALLInfoIOS7::kScrollTag)->isHidden());
    EXPECT_FALSE(render("list_info").empty());
    // The preset had ticked row 1, so this tap unticks it and row 0 goes with it.
    tick(*dialog, 1);
    EXPECT_EQ(dialog->selectedIndexs(), (Rows{2}));
}

}  // namespace
