/*
 * Drives an action sheet through the test window and checks where its panel rests, which rows it
 * shows and what a tap does. The fixture builds a sheet with three usable buttons and hands it a
 * delegate that records the title of the chosen row and, when told to, closes the sheet from
 * inside the callback. Expected frames are worked out from a 375 by 667 screen, 44-point rows and
 * an 8-point margin.
 */
#include "ToolkitTest.h"

#include "common/QVActionSheet.h"
#include "common/QVCommon.h"
#include "common/QVLabel.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

namespace {

using qv::QVActionSheet;

class ContactMenu : public qv::QVActionSheetDelegate {
public:
    void selectQVActionSheet(QVActionSheet& sheet, int64_t index) override {
        // An index without a title is recorded as "?", so a wrong index shows up in the list
        // instead of being lost.
        chosen.push_back(sheet.buttonTitleAtIndex(index).value_or("?"));
        if (closes) sheet.close();
    }
    std::vector<std::string> chosen;
    bool closes = false;
};

class ActionSheetTest : public qvtest::ToolkitTest {
protected:
    // A call that adds a button answers 1; an empty title is refused with -1 and takes no row.
    // With a cancel title the rows are 0 cancel, 1 call (disabled), 2 mail, 3 delete; without one
    // they start at call.
    std::shared_ptr<QVActionSheet> makeSheet(const std::string& title, const std::string& cancel) {
        auto sheet = QVActionSheet::initWithTitle(title, menu, cancel);
        EXPECT_EQ(sheet->addButtonWithTitle("button_call", false), 1);
        EXPECT_EQ(sheet->addButtonWithTitle("button_mail", true), 1);
        EXPECT_EQ(sheet->addButtonWithTitle("", true), -1);
        EXPECT_EQ(sheet->addButtonWithTitle("button_delete", true), 1);
        return sheet;
    }
    std::shared_ptr<pf::TableViewCell> row(const QVActionSheet& sheet, int64_t index) {
        return sheet.tableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(index, 0));
    }
    bool isShown(const QVActionSheet& sheet) { return sheet.superviewPointer() == window.get(); }

    std::shared_ptr<ContactMenu> menu = std::make_shared<ContactMenu>();
};

TEST_F(ActionSheetTest, PanelRestsAboveTheBottomWithTitleCancelAndGreyedRows) {
    auto sheet = makeSheet("Hanako Yamada", "alert_cancel");
    sheet->show();
    driver.settle();
    ASSERT_TRUE(isShown(*sheet));
    EXPECT_EQ(sheet->frame(), pf::Rect(0, 0, 375, 667));
    // The title strip is the label's height plus 25, and four 44-point rows follow it: cancel and
    // three buttons. The panel is 375 - 2 * 8 = 359 wide.
    const double t = sheet->titleLabel()->frame().height() + 25;
    const double h = t + 44 * 4;
    EXPECT_EQ(sheet->sheetView()->frame(), pf::Rect(8, 667 - h - 8, 359, h));
    EXPECT_DOUBLE_EQ(sheet->titleLabel()->frame().minY(), 8);
    EXPECT_DOUBLE_EQ(sheet->titleLabel()->frame().midX(), 359 / 2.0);
    // The line fills the last point of the title strip and runs from x 15 to the panel's right
    // edge, 15 + 344 = 359.
    EXPECT_EQ(sheet->firstLineView()->frame(), pf::Rect(15, t - 1, 344, 1));
    EXPECT_EQ(sheet->tableView()->frame(), pf::Rect(0, t, 359, 176));
    ASSERT_TRUE(pf::Animation::lastRecord().has_value());
    EXPECT_DOUBLE_EQ(pf::Animation::lastRecord()->duration, 0.35);

    EXPECT_EQ(row(*sheet, 0)->textLabel()->text(), "alert_cancel");
    EXPECT_EQ(row(*sheet, 0)->textLabel()->textColor(), pf::Color(1, 0, 0));
    EXPECT_DOUBLE_EQ(row(*sheet, 1)->textLabel()->textColor().light.a, 0.5);  // disabled: half transparent
    EXPECT_EQ(row(*sheet, 2)->textLabel()->textColor(), qv::themeBlueColor());
    EXPECT_EQ(row(*sheet, 2)->textLabel()->font(), pf::Font::systemFont(21));
    EXPECT_FALSE(render("table_action_sheet").empty());

    // These two taps are delivered but must change nothing; the single entry in the list after the
    // third tap proves it for both.
    ASSERT_TRUE(driver.tapRow(sheet->tableView(), pf::IndexPath::forRow(1, 0)));  // disabled
    ASSERT_TRUE(driver.tapAt({100, 100}));                                         // the dimmed screen
    ASSERT_TRUE(driver.tapRow(sheet->tableView(), pf::IndexPath::forRow(2, 0)));
    EXPECT_EQ(menu->chosen, (std::vector<std::string>{"button_mail"}));
    EXPECT_TRUE(isShown(*sheet));  // until the delegate closes it

    // Cancel closes the sheet by itself and bypasses the delegate, so the count stays at 1.
    ASSERT_TRUE(driver.tapRow(sheet->tableView(), pf::IndexPath::forRow(0, 0)));  // cancel
    EXPECT_EQ(menu->chosen.size(), 1u);
    EXPECT_FALSE(isShown(*sheet));
}

TEST_F(ActionSheetTest, WithoutTitleOrCancelOnlyTheRowsShowAndTheFirstHasIndexZero) {
    menu->closes = true;
    auto sheet = makeSheet("", "");
    EXPECT_FALSE(sheet->isHaveTitle());
    EXPECT_EQ(sheet->titleLabel(), nullptr);
    sheet->show();
    // Without a title there is no strip at all: three rows give 3 * 44 = 132, and the panel starts
    // at 527.
    EXPECT_EQ(sheet->sheetView()->frame(), pf::Rect(8, 667 - 132 - 8, 359, 132));
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "button_call");
    EXPECT_EQ(sheet->buttonTitleAtIndex(3), std::nullopt);
    ASSERT_TRUE(driver.tapRow(sheet->tableView(), pf::IndexPath::forRow(2, 0))) << driver.lastError();
    EXPECT_EQ(menu->chosen, (std::vector<std::string>{"button_delete"}));
    EXPECT_DOUBLE_EQ(sheet->sheetView()->frame().minY(), 667 + 8);  // slid out, then removed
    EXPECT_FALSE(isShown(*sheet));
}

TEST_F(ActionSheetTest, TallScreenRaisesTheRestingPanelButNotTheWayOut) {
    pf::Screen::main().setPortraitSize({375, 812});
    window->setFrame(pf::Rect(0, 0, 375, 812));
    auto sheet = QVActionSheet::initWithTitle("", menu, "alert_cancel");
    sheet->show();
    // One row on this screen rests at 812 - 44 - 8 - 28 = 732. The extra 28 applies to the resting
    // place alone: the closed panel lies at 820, just 8 below the edge.
    EXPECT_DOUBLE_EQ(sheet->sheetView()->frame().minY(), 812 - 44 - 8 - 28);
    sheet->close();
    EXPECT_DOUBLE_EQ(sheet->sheetView()->frame().minY(), 812 + 8);
}

TEST_F(ActionSheetTest, MoreRowsThanFitGrowAboveTheTop) {
    auto sheet = QVActionSheet::initWithTitle("", menu, "");
    for (int i = 0; i < 20; ++i) sheet->addButtonWithTitle("entry " + std::to_string(i), true);
    sheet->show();
    // Twenty rows need 880 points and the bottom edge stays put, so the top lands at -221. With
    // scrolling off, the first five rows lie wholly above the screen.
    EXPECT_DOUBLE_EQ(sheet->sheetView()->frame().minY(), 667 - 880 - 8);
    EXPECT_FALSE(sheet->tableView()->isScrollEnabled());
}

}  // namespace
