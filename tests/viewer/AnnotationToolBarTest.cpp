#include "support/UiTest.h"

#include "viewer/annotation/PSColorSelectView.h"
#include "viewer/annotation/PSEditBarButton.h"
#include "viewer/annotation/PSEditBarView.h"
#include "viewer/annotation/PhotoShopDelegate.h"

#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

namespace {

using qv::PSEditBarView;

// The viewer as the bar reaches it: it keeps the calls.
class BarController : public qv::PhotoShopDelegate {
public:
    void scrollCanMove() override { calls.push_back("scrollCanMove"); }
    void scrollCannotMove() override { calls.push_back("scrollCannotMove"); }
    void unselectedPSInfo() override { calls.push_back("unselect"); }
    void undoStep() override { calls.push_back("undo"); }
    void redoStep() override { calls.push_back("redo"); }
    void savePSInfo() override { calls.push_back("save"); }
    void deleteCurrentSelectedView() override { calls.push_back("delete"); }
    void changeSelectedImageColorAndWidthPS() override { calls.push_back("apply"); }
    bool canShowLineWidthSelected() const override { return !onlyTextsSelected; }
    std::vector<std::string> calls;
    // Read when the colour button is pressed, so it has to be set before the press to affect the
    // dialog.
    bool onlyTextsSelected = false;
};

class AnnotationToolBar : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        bar->setPsDelegate(controller);
        root->view()->addSubview(bar);
    }
    // Gives tags, while the tests press by position in the array. The comparisons hold because a
    // button's tag equals its index.
    std::vector<int64_t> selectedButtons() const {
        std::vector<int64_t> ids;
        for (const auto& button : bar->btnArray()) {
            if (button->isSelected()) ids.push_back(button->tag());
        }
        return ids;
    }
    std::shared_ptr<PSEditBarView> bar = PSEditBarView::create(pf::Rect(0, 600, 1024, 48));
    std::shared_ptr<BarController> controller = std::make_shared<BarController>();
};

TEST_F(AnnotationToolBar, AFreshBarDragsInRedThreeWideWithTextSizeTwenty) {
    EXPECT_EQ(bar->editStatus(), 1);
    EXPECT_EQ(selectedButtons(), std::vector<int64_t>{1});
    EXPECT_EQ(bar->psDrawColor(), pf::Color(1, 0, 0));
    EXPECT_EQ(bar->btnArray()[0]->viewWithTag(PSEditBarView::kSwatchTag)->backgroundColor(), pf::Color(1, 0, 0));
    EXPECT_EQ(bar->psDrawLineWidth(), 3);
    EXPECT_EQ(bar->psDrawTextSize(), 20);
    EXPECT_EQ(bar->psDrawTextBackColor(), pf::Color::white());
    EXPECT_TRUE(controller->calls.empty());  // the first press came before the viewer was set
}

TEST_F(AnnotationToolBar, ToolsSwitchTheStatusCommandsLeaveIt) {
    bar->clickEditBtn(*bar->btnArray()[4]);
    // Button 7 is a command: it sends "undo" and must leave tool 4 both current and highlighted.
    bar->clickEditBtn(*bar->btnArray()[7]);
    EXPECT_EQ(bar->editStatus(), 4);
    EXPECT_EQ(selectedButtons(), std::vector<int64_t>{4});
    for (int id : {8, 9, 10, 1}) bar->clickEditBtn(*bar->btnArray()[static_cast<size_t>(id)]);
    // Tool 4 only locks the scrolling. Going back to button 1 frees the scrolling first and then
    // drops the selection, in that order.
    EXPECT_EQ(controller->calls,
              (std::vector<std::string>{"scrollCannotMove", "undo", "redo", "save", "delete", "scrollCanMove", "unselect"}));
    EXPECT_EQ(bar->editStatus(), 1);
}

TEST_F(AnnotationToolBar, ButtonsShareTheWidthWithTwelveEqualGaps) {
    const auto at1024 = bar->btnArray()[10]->frame().origin.x;
    // Eleven buttons of 48 take 528, and the remaining 496 makes twelve gaps of 41.3333, so one
    // button starts 89.3333 after the other. At 768 the gaps are (768 − 528) ÷ 12 = 20, and the
    // last button starts at 20 + 10 × 68 = 700.
    EXPECT_NEAR(at1024, 41.3333 + 10 * 89.3333, 1e-3);
    bar->setFrame(pf::Rect(0, 600, 768, 48));
    bar->updateLayout();
    EXPECT_EQ(bar->btnArray()[0]->frame().origin.x, 20);
    EXPECT_EQ(bar->btnArray()[10]->frame().origin.x, 700);
    bar->setFrame(pf::Rect(0, 600, 1024, 48));
    bar->updateLayout();
    EXPECT_NEAR(bar->btnArray()[10]->frame().origin.x, at1024, 1e-4);  // single-precision constants at first
    // A phone upright: 375 points for 528 points of buttons.
    bar->setFrame(pf::Rect(0, 619, 375, 48));
    bar->updateLayout();
    // With less room than the buttons need, the gaps fall to zero and each button shrinks to 375 ÷
    // 11, about 34.1. The swatch has to shrink with its button or it would reach into the next
    // one.
    EXPECT_EQ(bar->btnArray()[0]->frame(), pf::Rect(0, 0, 375.0 / 11, 48));
    EXPECT_DOUBLE_EQ(bar->btnArray()[10]->frame().maxX(), 375);
    EXPECT_LE(bar->btnArray()[0]->viewWithTag(PSEditBarView::kSwatchTag)->frame().maxX(), 375.0 / 11);
}

TEST_F(AnnotationToolBar, TheColourButtonOpensTheDialogWithTheSliderUnlessOnlyTextsAreSelected) {
    bar->clickEditBtn(*bar->btnArray()[0]);
    auto dialogs = driver.findAllOfType<qv::PSColorSelectView>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0]->lineWidthSelectSlider()->isHidden());
    // Blue on the wheel, then the OK disc: the swatch is recoloured at once.
    const pf::Point c = dialogs[0]->convertPointToView(dialogs[0]->circleCenter(), nullptr);
    // The driver taps in window coordinates, so the dialog's centre is converted first. The first
    // tap picks the colour and the second one, on the centre, confirms it.
    ASSERT_TRUE(driver.tapAt({c.x, c.y + 100}));
    ASSERT_TRUE(driver.tapAt(c));
    EXPECT_NEAR(bar->psDrawColor().light.b, 1, 1e-6);
    EXPECT_EQ(bar->btnArray()[0]->viewWithTag(PSEditBarView::kSwatchTag)->backgroundColor(), bar->psDrawColor());
    // Two taps, one "apply": picking a colour and confirming it must not both reach the viewer.
    EXPECT_EQ(controller->calls, std::vector<std::string>{"apply"});
    EXPECT_EQ(selectedButtons(), std::vector<int64_t>{1});  // the colour button is no tool

    controller->onlyTextsSelected = true;
    bar->clickEditBtn(*bar->btnArray()[0]);
    dialogs = driver.findAllOfType<qv::PSColorSelectView>();
    // Finding a single dialog also shows that the first one went away when it was confirmed.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0]->lineWidthSelectSlider()->isHidden());
}

}  // namespace
