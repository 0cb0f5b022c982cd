/*
 * Drives the zooming picture view through showing, tapping and hiding on a virtual clock, and
 * checks its frame, its place among the window's subviews and the animations recorded. A showing
 * or a tap starts an animation, and moving the clock past its one second lets its completion
 * change the view's state. The animation records are shared by the whole process, so the fixture
 * clears them before and after each test.
 */
#include "common/ZoomImageView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/time/RunLoop.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class ZoomImageViewTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        pf::Animation::clearRecords();
        // Completions wait for the clock, which lets a test look at the view halfway through a
        // zoom.
        pf::Animation::setCompletionsTimed(true);
        // With the zoom view alone in the window, front and back would be the same place; the
        // sibling makes the two checks differ.
        sibling = std::make_shared<pf::View>(pf::Rect(0, 0, 375, 100));
        window->addSubview(sibling);
        zoom = ZoomImageView::initWithFrame(window->bounds());
        window->addSubview(zoom);
        // Starting at the back means that being in front later proves showImage moved the view.
        window->sendSubviewToBack(zoom.get());
    }
    void TearDown() override {
        pf::Animation::clearRecords();
        ScreenTest::TearDown();
    }
    // Lets the clock run `seconds` on, running what falls due.
    void pass(double seconds) {
        clock_->advance(seconds);
        (void)pf::RunLoop::main()->runPending();
    }
    bool inFront() const { return window->subviews().back() == zoom; }
    bool behind() const { return window->subviews().front() == zoom; }

    std::shared_ptr<pf::View> sibling;
    std::shared_ptr<ZoomImageView> zoom;
    const pf::Image picture = pf::Image::blank(100, 60);
};

void expectFrame(pf::Rect frame, pf::Rect expected) {
    EXPECT_NEAR(frame.minX(), expected.minX(), 1e-6);
    EXPECT_NEAR(frame.minY(), expected.minY(), 1e-6);
    EXPECT_NEAR(frame.width(), expected.width(), 1e-6);
    EXPECT_NEAR(frame.height(), expected.height(), 1e-6);
}

TEST_F(ZoomImageViewTest, ZoomsInTurnedAndBackOnATap) {
    EXPECT_TRUE(zoom->isHidden());
    EXPECT_FALSE(zoom->isCanTouch());

    zoom->showImage(picture, pf::Rect(20, 120, 100, 60));
    EXPECT_FALSE(zoom->isHidden());
    EXPECT_TRUE(inFront());
    // The picture is turned a quarter, so its height of 60 spans the width of 375: a factor of
    // 6.25. Its width of 100 becomes 625, and a top of 21 centres that in a height of 667.
    expectFrame(zoom->imageView()->frame(), pf::Rect(0, 21, 375, 625));
    const auto shown = pf::Animation::lastRecord();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name, "IMAGE SHOW");
    EXPECT_EQ(shown->duration, 1.0);
    EXPECT_EQ(shown->curve, pf::AnimationCurve::EaseOut);

    // Touches while it zooms do nothing; the first one after starts the zoom-out.
    pass(0.5);
    zoom->touchesBegan({});
    EXPECT_EQ(pf::Animation::records().size(), 1u);
    pass(0.5);
    EXPECT_TRUE(zoom->isCanTouch());
    zoom->touchesBegan({});
    ASSERT_EQ(pf::Animation::records().size(), 2u);
    EXPECT_EQ(pf::Animation::records().back().name, "IMAGE HIDE");
    EXPECT_EQ(pf::Animation::records().back().curve, pf::AnimationCurve::EaseIn);
    expectFrame(zoom->imageView()->frame(), pf::Rect(20, 120, 100, 60));
    // A tap during the zoom-out adds no second record.
    zoom->touchesBegan({});
    EXPECT_EQ(pf::Animation::records().size(), 2u);
    EXPECT_FALSE(zoom->isHidden()) << "until the zoom-out ends";

    pass(1.0);
    EXPECT_TRUE(zoom->isHidden());
    EXPECT_TRUE(behind());
    // Hiding leaves touch enabled; the next showImage switches it off until its zoom has ended.
    EXPECT_TRUE(zoom->isCanTouch());

    // Shown again, it comes to the front again.
    zoom->showImage(picture, pf::Rect(20, 120, 100, 60));
    EXPECT_TRUE(inFront());
    EXPECT_FALSE(zoom->isCanTouch());
}

TEST_F(ZoomImageViewTest, AStartWithoutHeightStaysWhereItIs) {
    // The zoom factor is the screen width over the start's height, which has no value for a height
    // of 0. The frame then stays put, yet both animations still take their second, and the tap
    // between them still leads to hiding.
    zoom->showImage(picture, pf::Rect(20, 120, 100, 0));
    expectFrame(zoom->imageView()->frame(), pf::Rect(20, 120, 100, 0));
    pass(1.0);
    zoom->touchesBegan({});
    pass(1.0);
    EXPECT_TRUE(zoom->isHidden());
}

}  // namespace
}  // namespace qv::test
