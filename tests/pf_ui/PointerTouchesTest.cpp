// A desktop pointer as the device's touches: each gesture a person makes with the mouse, and
// what the recognisers of the view under it then report.
#include "support/UiTest.h"

#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/PointerTouches.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::GestureRecognizer;
using pf::GestureRecognizerState;
using pf::Point;

// One step of the pointer: press (with Ctrl: pinch), move, release, or hold still.
struct Step {
    enum Kind { Press, CtrlPress, Move, Release, Hold } kind;
    Point at{};
    double seconds = 0;
};

struct Gesture {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> reported;
};

std::string stateName(GestureRecognizerState state) {
    switch (state) {
        case GestureRecognizerState::Began: return "began";
        case GestureRecognizerState::Changed: return "changed";
        case GestureRecognizerState::Ended: return "ended";
        case GestureRecognizerState::Cancelled: return "cancelled";
        default: return "other";
    }
}

class PointerTouchesTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        target = std::make_shared<pf::View>(pf::Rect(0, 100, 375, 400));
        root->view()->addSubview(target);
        auto tap = std::make_shared<pf::TapGestureRecognizer>();
        auto longPress = std::make_shared<pf::LongPressGestureRecognizer>();
        tap->requireGestureRecognizerToFail(longPress);  // as screens with both set them up
        watch(tap, "tap");
        watch(longPress, "long press");
        auto swipe = std::make_shared<pf::SwipeGestureRecognizer>();
        swipe->setDirection(pf::SwipeDirectionRight);
        watch(swipe, "swipe");
        pinch = std::make_shared<pf::PinchGestureRecognizer>();
        watch(pinch, "pinch");
    }
    void watch(const std::shared_ptr<GestureRecognizer>& recognizer, const std::string& name) {
        recognizer->addTarget([this, name](GestureRecognizer& r) {
            const std::string entry = name + " " + stateName(r.state());
            if (log.empty() || log.back() != entry) log.push_back(entry);  // moves repeat "changed"
        });
        target->addGestureRecognizer(recognizer);
    }
    void perform(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
                case Step::Press: pointer.press(*window, step.at, false); break;
                case Step::CtrlPress: pointer.press(*window, step.at, true); break;
                case Step::Move: pointer.move(*window, step.at); break;
                case Step::Release: pointer.release(*window, step.at); break;
                case Step::Hold: driver.wait(step.seconds); break;
            }
        }
        driver.settle();
    }

    std::shared_ptr<pf::View> target;
    std::shared_ptr<pf::PinchGestureRecognizer> pinch;
    pf::PointerTouches pointer;
    std::vector<std::string> log;
};

TEST_F(PointerTouchesTest, EachPointerGestureReachesTheRecognisersAsTouches) {
    const std::vector<Gesture> gestures = {
        {"click", {{Step::Press, {180, 300}}, {Step::Release, {180, 300}}}, {"tap ended"}},
        {"click that wobbles a little", {{Step::Press, {180, 300}}, {Step::Move, {183, 302}}, {Step::Release, {183, 302}}},
         {"tap ended"}},
        {"press held past the threshold",
         {{Step::Press, {180, 300}}, {Step::Hold, {}, 0.8}, {Step::Release, {180, 300}}},
         {"long press began", "long press ended"}},
        {"press released before the threshold",
         {{Step::Press, {180, 300}}, {Step::Hold, {}, 0.2}, {Step::Release, {180, 300}}},
         {"tap ended"}},
        {"quick drag to the right",
         {{Step::Press, {60, 300}}, {Step::Move, {120, 300}}, {Step::Move, {200, 300}}, {Step::Release, {200, 300}}},
         {"swipe ended"}},
        {"Ctrl-drag outwards",
         {{Step::CtrlPress, {180, 300}}, {Step::Move, {200, 300}}, {Step::Move, {230, 300}}, {Step::Release, {230, 300}}},
         {"pinch began", "pinch changed", "pinch ended"}},
    };
    for (const auto& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        log.clear();
        perform(gesture.steps);
        EXPECT_EQ(log, gesture.reported);
        EXPECT_FALSE(window->isTouching());
        driver.wait(1);  // a tap's wait for a second tap, and the next gesture starts afresh
    }
}

// Two fingers 100 points apart about the press point; the pointer carries one, the other
// mirrors it: 50 points further out on each side is twice the span.
TEST_F(PointerTouchesTest, CtrlDragPinchesAboutThePressPoint) {
    perform({{Step::CtrlPress, {180, 300}}, {Step::Move, {205, 300}}, {Step::Move, {230, 300}}, {Step::Release, {230, 300}}});
    EXPECT_DOUBLE_EQ(pinch->scale(), 2.0);
    perform({{Step::CtrlPress, {180, 300}}, {Step::Move, {155, 300}}, {Step::Release, {155, 300}}});
    EXPECT_DOUBLE_EQ(pinch->scale(), 0.5);
}

// The wheel scrolls the innermost scroll view under the pointer that can move that way, one
// step a notch, and never past the content's ends.
TEST_F(PointerTouchesTest, WheelScrollsTheScrollViewUnderThePointerWithinItsContent) {
    auto outer = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, 375, 600));
    outer->setContentSize({375, 2000});
    auto inner = std::make_shared<pf::ScrollView>(pf::Rect(0, 100, 375, 100));
    inner->setContentSize({1000, 100});  // scrolls sideways only
    outer->addSubview(inner);
    root->view()->addSubview(outer);

    EXPECT_TRUE(pointer.wheel(*window, {100, 150}, 0, 3));
    EXPECT_EQ(outer->contentOffset(), (Point{0, 3 * pf::PointerTouches::kWheelStep}));
    EXPECT_EQ(inner->contentOffset(), (Point{0, 0}));

    // Scrolled by 120 points, the inner view shows from -20 to 80: a notch to the right moves it.
    EXPECT_TRUE(pointer.wheel(*window, {100, 50}, 2, 0));
    EXPECT_EQ(inner->contentOffset(), (Point{2 * pf::PointerTouches::kWheelStep, 0}));

    EXPECT_TRUE(pointer.wheel(*window, {100, 400}, 0, 1000));
    EXPECT_EQ(outer->contentOffset(), (Point{0, outer->maximumContentOffset().y}));
    EXPECT_FALSE(pointer.wheel(*window, {100, 400}, 0, 1));
    EXPECT_TRUE(pointer.wheel(*window, {100, 400}, 0, -1000));
    EXPECT_EQ(outer->contentOffset(), (Point{0, outer->minimumContentOffset().y}));
    EXPECT_FALSE(pointer.wheel(*window, {300, 650}, 0, 1));  // below the scroll view
}

}  // namespace
