/*
 * Drives the popup row picker through building, showing, turning the wheel, confirming and
 * cancelling. makePicker sets the delegate, the data and the start row before loadControl builds
 * the hidden views, and showControl then puts the wheel on the stored row. The wheel and rowIndex
 * are separate states: OK carries the wheel's row over and tells the delegate, while Cancel leaves
 * rowIndex as it was. Taps go through the driver, so they also depend on what is visible at that
 * moment.
 */
#include "ToolkitTest.h"

#include "common/CheckOption.h"
#include "common/CommonPickerView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

#include <gtest/gtest.h>

namespace {

using qv::CommonPickerView;

class AutorunSetting : public qv::CommonPickerViewDelegate {
public:
    // Takes a reference to the fixture's pointer, not a copy, because the delegate is built while
    // that pointer is still empty. It also means the delegate holds no ownership of the picker.
    explicit AutorunSetting(std::shared_ptr<CommonPickerView>& picker) : picker_(picker) {}
    void pickerOver() override {
        seen.push_back(picker_->rowIndex());
        // Sampled inside the callback: an alpha below 1 shows that the fade-out has begun before
        // the delegate is told.
        fadingWhenTold = picker_->pickerBack()->alpha() < 1;
    }
    std::vector<int64_t> seen;
    bool fadingWhenTold = false;

private:
    std::shared_ptr<CommonPickerView>& picker_;
};

class PopupPickerTest : public qvtest::ToolkitTest {
protected:
    void makePicker() {
        picker = CommonPickerView::create();
        picker->setDt(setting);
        picker->setDataArray({{"Calendar", "Phone book", "Album", "Memo", "Recorder", "Files"}});
        picker->setRowIndex(2);
        picker->loadControl(owner);
    }
    std::shared_ptr<CommonPickerView> picker;
    // Stays valid when makePicker fills the pointer later, since the delegate follows the member
    // itself.
    std::shared_ptr<AutorunSetting> setting = std::make_shared<AutorunSetting>(picker);
    std::shared_ptr<pf::Button> owner = std::make_shared<pf::Button>();
};

TEST_F(PopupPickerTest, BuiltHiddenOnTheWindowAndShownOnTheStoredRow) {
    makePicker();
    EXPECT_EQ(picker->pickerBack()->superview(), window);
    EXPECT_TRUE(picker->pickerBack()->isHidden());
    EXPECT_EQ(picker->ownerBtn(), owner);
    EXPECT_EQ(picker->titleBack()->frame(), pf::Rect(0, 140, 375, 300));
    EXPECT_EQ(picker->titleText()->text(), "word_autorun");
    EXPECT_EQ(picker->pickerView()->frame(), pf::Rect(pf::Point{0, 40}, pf::PickerView::kDefaultSize));
    EXPECT_EQ(picker->OKBtn()->frame(), pf::Rect(20, 260, 120, 30));
    EXPECT_EQ(picker->CancelBtn()->frame(), pf::Rect(180, 260, 120, 30));

    picker->showControl();
    EXPECT_FALSE(picker->pickerBack()->isHidden());
    EXPECT_DOUBLE_EQ(picker->pickerBack()->alpha(), 1);
    EXPECT_EQ(pf::Animation::lastRecord()->name, "DatePickBegin");
    EXPECT_EQ(pf::Animation::lastRecord()->curve, pf::AnimationCurve::Linear);
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 2);
    auto row = std::dynamic_pointer_cast<pf::Label>(picker->viewForRow(*picker->pickerView(), 2, 0, nullptr));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->bounds().size, (pf::Size{220, 25}));
    EXPECT_FALSE(render("popup_picker").empty());
}

TEST_F(PopupPickerTest, OkConfirmsTheWheelCancelKeepsTheLastConfirmedRow) {
    makePicker();
    picker->showControl();
    ASSERT_TRUE(driver.pick(picker->pickerView(), 4)) << driver.lastError();
    EXPECT_EQ(picker->rowIndex(), 2);  // turning the wheel changes nothing outside it
    ASSERT_TRUE(driver.tap("alert_ok")) << driver.lastError();
    EXPECT_EQ(setting->seen, (std::vector<int64_t>{4}));
    EXPECT_TRUE(setting->fadingWhenTold);
    EXPECT_EQ(pf::Animation::lastRecord()->name, "DatePickOver");
    EXPECT_FALSE(driver.isShowing("alert_ok"));  // transparent: neither seen nor touched

    picker->showControl();
    ASSERT_TRUE(driver.pick(picker->pickerView(), 1));
    ASSERT_TRUE(driver.tap("alert_cancel"));
    // Row 4 was confirmed in the first round, so the cancelled turn to row 1 leaves 4 and not the
    // initial 2.
    EXPECT_EQ(picker->rowIndex(), 4);
    // Opening again must pull the wheel back from the abandoned row 1 to row 4.
    picker->showControl();
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 4);
    // Still the single entry from OK: cancelling tells the delegate nothing.
    EXPECT_EQ(setting->seen.size(), 1u);
}

TEST_F(PopupPickerTest, TallScreenWidensTheWheelAndMovesTheButtons) {
    pf::Screen::main().setPortraitSize({375, 812});
    makePicker();
    // The wheel starts at the same y of 40 as on the default screen, so the width and the button
    // positions are what the height of 812 changes.
    EXPECT_EQ(picker->pickerView()->frame(), pf::Rect(0, 40, 375, 216));
    EXPECT_DOUBLE_EQ(picker->OKBtn()->frame().minX(), 40);
    EXPECT_DOUBLE_EQ(picker->CancelBtn()->frame().minX(), 215);
}

TEST_F(PopupPickerTest, CheckOptionAllowsAnEmptyFieldUnlessTold) {
    qv::CheckOption option;
    EXPECT_FALSE(option.isCheckEmpty);
}

}  // namespace
