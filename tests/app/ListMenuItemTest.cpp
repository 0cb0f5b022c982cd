// The list menu item's two arrangements (label below a square button, label to its right),
// with and without the tall-screen band, and the hand-over of a touch beside the button.
#include "app/ListMenuItem.h"
#include "app/ListMenuItemDelegate.h"

#include "support/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

#include <memory>

namespace qv {
namespace {

// One row of the table below. A row whose button rectangle is left empty stands for a frame
// without width or height, and then the label rectangle is not read at all.
struct Geometry {
    const char* name;
    bool leftRight;
    bool frame2;
    double screenHeight;
    pf::Rect frame;
    pf::Rect button;
    pf::Rect label;
};

class ListMenuItemTest : public qvtest::UiTest, public ::testing::WithParamInterface<Geometry> {};

// The mode is set before the frame, and the button's frame is noted between the two, so a
// difference found later can come only from the frame call.
TEST_P(ListMenuItemTest, PlacesButtonAndLabel) {
    const Geometry& g = GetParam();
    // The size is set before the item exists, so the item meets the row's screen height whenever
    // it reads it.
    pf::Screen::main().setPortraitSize({375, g.screenHeight});
    ListMenuItem item;
    item.setLeftRightMode(g.leftRight);
    const pf::Rect before = item.button()->frame();
    g.frame2 ? item.setFrame2(g.frame) : item.setFrame(g.frame);
    EXPECT_EQ(item.frame(), g.frame);
    // The item takes even a zero frame as its own, which the check above has already confirmed;
    // only the layout of its parts is skipped.
    if (g.button.isEmpty()) {
        EXPECT_EQ(item.button()->frame(), before) << "a zero frame moves nothing but the item";
        return;
    }
    EXPECT_EQ(item.button()->frame(), g.button);
    EXPECT_EQ(item.label()->frame(), g.label);
}

// Below a button the label keeps a gap of 10 and a height of 20, and the group is centred. In 100
// by 200 a button of 90 makes a group of 120, so it starts at (200 - 120) / 2 = 40 and the label
// at 40 + 90 + 10 = 140. With setFrame2 the button is 66, the group 96 and the start 52. To the
// right, the label begins at 5 + 70 + 10 = 85 and takes the remaining 235 of 320.
INSTANTIATE_TEST_SUITE_P(
    Arrangements, ListMenuItemTest,
    ::testing::Values(
        Geometry{"BelowSquare", false, false, 667, {0, 0, 100, 130}, {5, 5, 90, 90}, {0, 105, 100, 20}},
        Geometry{"RightOfSquare", true, false, 667, {0, 0, 320, 80}, {5, 5, 70, 70}, {85, 0, 235, 80}},
        Geometry{"BelowTall", false, false, 667, {0, 0, 100, 200}, {5, 40, 90, 90}, {0, 140, 100, 20}},
        Geometry{"BandOnA812Screen", false, true, 812, {0, 0, 100, 200}, {17, 52, 66, 66}, {0, 128, 100, 20}},
        Geometry{"MarginOnAPlainScreen", false, true, 667, {0, 0, 187.5, 114}, {60.75, 9, 66, 66}, {0, 85, 187.5, 20}},
        Geometry{"ZeroWidth", false, false, 667, {0, 0, 0, 80}, {}, {}},
        Geometry{"ZeroHeight", true, true, 667, {0, 0, 320, 0}, {}, {}}),
    [](const ::testing::TestParamInfo<Geometry>& p) { return std::string(p.param.name); });

// Switching the mode off does not bring back the centred alignment the item started with, so an
// item that has once been in right mode stays left-aligned.
TEST(ListMenuItemModeTest, RightModeAlignsTheLabelLeftAndOffKeepsIt) {
    ListMenuItem item;
    EXPECT_EQ(item.label()->textAlignment(), pf::TextAlignment::Center);
    EXPECT_EQ(item.heightX(), 114.0);
    item.setLeftRightMode(true);
    EXPECT_EQ(item.label()->textAlignment(), pf::TextAlignment::Left);
    item.setLeftRightMode(false);
    EXPECT_EQ(item.label()->textAlignment(), pf::TextAlignment::Left);
}

// Keeps the address of the button it was handed and does not own it, so it may be compared only
// while the item is alive.
class RecordingDelegate : public ListMenuItemDelegate {
public:
    void showhideButton2() override {}
    void gotoView2(pf::Button& button) override { chosen = &button; }
    pf::Button* chosen = nullptr;
};

class ListMenuItemTouchTest : public qvtest::ScreenTest {};

TEST_F(ListMenuItemTouchTest, ATouchOnTheLabelGoesToTheDelegateWithTheButton) {
    auto item = std::make_shared<ListMenuItem>();
    auto delegate = std::make_shared<RecordingDelegate>();
    item->setDelegateLMI(delegate);
    item->setLeftRightMode(true);
    item->label()->setText("word_share");
    root->view()->addSubview(item);
    // With a height of 80 the button covers x from 5 to 75 and the label starts at 85, so a tap on
    // the label's text lands outside the button.
    item->setFrame({0, 100, 375, 80});
    ASSERT_TRUE(driver.tap("word_share")) << driver.lastError();
    EXPECT_EQ(delegate->chosen, item->button().get());
}

}  // namespace
}  // namespace qv
