/*
 * Plays synthetic touches on views and checks which recognizers, controls and touch callbacks
 * report them, in what order and with what values. The fixture places one plain view on the
 * screen, and add() gives it a recognizer that writes its name and state number into a log owned
 * by the test. Tests send a gesture through driver, or raw touches through the window, and then
 * compare the log. Where the outcome depends on time, as with a single tap that may become a
 * double one, the test has to wait through driver before reading it.
 */
#include "support/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using pf::GestureRecognizer;
using pf::GestureRecognizerState;

class GestureTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A 250 by 300 view whose centre is (125, 150) in its own coordinates and (175, 250) in
        // its parent's.
        target = std::make_shared<pf::View>(pf::Rect(50, 100, 250, 300));
        root->view()->addSubview(target);
    }
    template <class R>
    std::shared_ptr<R> add(std::vector<std::string>& log, const std::string& name) {
        // The handler keeps a reference to the log but its own copy of the name, so the log must
        // outlive any touch sent to target.
        auto recognizer = std::make_shared<R>([&log, name](GestureRecognizer& r) {
            log.push_back(name + " " + std::to_string(static_cast<int>(r.state())));
        });
        target->addGestureRecognizer(recognizer);
        return recognizer;
    }
    std::shared_ptr<pf::View> target;
};

constexpr int kBegan = static_cast<int>(GestureRecognizerState::Began);
constexpr int kEnded = static_cast<int>(GestureRecognizerState::Ended);
const std::string began = std::to_string(kBegan), ended = std::to_string(kEnded);

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
    std::vector<std::string> log;
    auto single = add<pf::TapGestureRecognizer>(log, "single");
    auto twice = add<pf::TapGestureRecognizer>(log, "double");
    twice->setNumberOfTapsRequired(2);
    // Without this link the first tap of a double tap would already report "single".
    single->requireGestureRecognizerToFail(twice);

    ASSERT_TRUE(driver.doubleTap(target));
    EXPECT_EQ(log, (std::vector<std::string>{"double " + ended}));
    // The extra second gives a late single tap the time to show up; the log must still hold one
    // entry.
    driver.wait(1);
    EXPECT_EQ(log.size(), 1u);

    log.clear();
    ASSERT_TRUE(driver.tap(target));
    EXPECT_TRUE(log.empty());  // still waiting for a second tap
    // Waiting exactly the maximum interval is enough for the double tap to fail and release the
    // single one.
    driver.wait(pf::TapGestureRecognizer::kMaximumTapInterval);
    EXPECT_EQ(log, (std::vector<std::string>{"single " + ended}));
}

TEST_F(GestureTest, LongPressBeginsAfterItsMinimumDuration) {
    std::vector<std::string> log;
    auto press = add<pf::LongPressGestureRecognizer>(log, "press");
    press->setMinimumPressDuration(0.8);
    // Held for 0.5 s of the required 0.8 s, the press ends without reporting any state, not even a
    // failure.
    ASSERT_TRUE(driver.longPress(target, 0.5));
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(driver.longPress(target, 1.0));
    EXPECT_EQ(log, (std::vector<std::string>{"press " + began, "press " + ended}));
    // The centre of the view in its own coordinates; window coordinates would give other numbers.
    EXPECT_EQ(press->locationInView(target.get()), (pf::Point{125, 150}));
}

TEST_F(GestureTest, SwipesPansAndPinches) {
    std::vector<std::string> log;
    auto left = add<pf::SwipeGestureRecognizer>(log, "left");
    left->setDirection(pf::SwipeDirectionLeft);
    ASSERT_TRUE(driver.swipe(target, pf::SwipeDirectionRight));
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(driver.swipe(target, pf::SwipeDirectionLeft));
    EXPECT_EQ(log, (std::vector<std::string>{"left " + ended}));
    // Each recognizer is removed before the next part, so that it cannot add entries to the log
    // the later gestures are checked by.
    target->removeGestureRecognizer(left.get());

    log.clear();
    auto pan = add<pf::PanGestureRecognizer>(log, "pan");
    ASSERT_TRUE(driver.pan(target, {60, -40}, 4));
    // Only the first and last entries are compared, which leaves the number of change reports in
    // between open.
    EXPECT_EQ(log.front(), "pan " + began);
    EXPECT_EQ(log.back(), "pan " + ended);
    // The translation can still be read after the gesture has ended, and it is the whole movement,
    // not the last of the four steps.
    EXPECT_EQ(pan->translationInView(target.get()), (pf::Point{60, -40}));
    target->removeGestureRecognizer(pan.get());

    log.clear();
    auto pinch = add<pf::PinchGestureRecognizer>(log, "pinch");
    ASSERT_TRUE(driver.pinch(target, 2.0));
    EXPECT_DOUBLE_EQ(pinch->scale(), 2.0);
    EXPECT_EQ(log.back(), "pinch " + ended);
}

// A view that notes every touch callback: how many touches, where, and when.
class TouchLog : public pf::View {
public:
    using pf::View::View;
    void touchesBegan(const pf::Touches& touches) override { note("began", touches); }
    void touchesMoved(const pf::Touches& touches) override { note("moved", touches); }
    void touchesEnded(const pf::Touches& touches) override { note("ended", touches); }
    std::vector<std::string> entries;
    std::vector<double> times;

private:
    // Writes one entry per callback, not per touch: "began 2 137,300" means two touches, the first
    // of them at (137, 300). Coordinates are cut to whole numbers, and touches must not be empty
    // because front() is read.
    void note(const char* what, const pf::Touches& touches) {
        std::string entry = std::string(what) + " " + std::to_string(touches.size());
        const pf::Point p = touches.front()->locationInView(this);
        entry += " " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        entries.push_back(entry);
        times.push_back(touches.front()->timestamp);
    }
};

TEST_F(GestureTest, DragsPinchesAndOneLiftedFingerReachTheViewWithTimes) {
    // Covers the area from the origin and is added after target, so it receives the touches, and
    // its local coordinates match those passed to the driver.
    auto log = std::make_shared<TouchLog>(pf::Rect(0, 0, 375, 667));
    root->view()->addSubview(log);
    clock_->advance(100);
    // Two steps over 80 points make 40 each: 100, 140, 180.
    ASSERT_TRUE(driver.drag({100, 300}, {180, 300}, 2));
    EXPECT_EQ(log->entries, (std::vector<std::string>{"began 1 100,300", "moved 1 140,300", "moved 1 180,300",
                                                      "ended 1 180,300"}));
    EXPECT_EQ(log->times.front(), clock_->now()) << "stamped on pf::Clock";

    log->entries.clear();
    // The fingers start 50 points either side of x = 187, the first at 137. Scale 3 in one step
    // moves them 150 points out, the first to 37.
    ASSERT_TRUE(driver.pinchAt({187, 300}, 3, 1));
    EXPECT_EQ(log->entries, (std::vector<std::string>{"began 2 137,300", "moved 2 37,300", "ended 2 37,300"}));

    log->entries.clear();
    log->times.clear();
    auto screen = driver.window();
    screen->sendTouchesBegan({{100, 100}, {200, 100}});
    clock_->advance(0.25);
    // Index 1 lifts the second finger, at (200, 100). One finger stays down, so the next move
    // passes a single point.
    screen->sendTouchEnded(1);
    screen->sendTouchesMoved({{110, 100}});
    screen->sendTouchesEnded();
    EXPECT_EQ(log->entries, (std::vector<std::string>{"began 2 100,100", "ended 1 200,100", "moved 1 110,100",
                                                      "ended 1 110,100"}));
    EXPECT_EQ(log->times[1] - log->times[0], 0.25);
}

// Reads the window's touches inside touchesEnded, which shows that a finger still counts as down
// while its own end is delivered: three fingers lifted in turn give 3, 2, 1.
TEST_F(GestureTest, MultiFingerTapsAddAThirdFingerAndLiftInTurnCountingTheEventsTouches) {
    std::vector<size_t> downWhileEnding;
    struct Counter : TouchLog {
        using TouchLog::TouchLog;
        // Borrowed from the test and dereferenced without a null check, so it must be set before
        // the first touch ends.
        std::vector<size_t>* seen = nullptr;
        void touchesEnded(const pf::Touches& touches) override {
            seen->push_back(window()->touches().size());
            TouchLog::touchesEnded(touches);
        }
    };
    auto counter = std::make_shared<Counter>(pf::Rect(0, 0, 375, 667));
    counter->seen = &downWhileEnding;
    root->view()->addSubview(counter);
    // With true, the first two fingers land together, the third lands separately, and each lifts
    // in its own callback. Without it, as below, both fingers land and lift together.
    ASSERT_TRUE(driver.multiFingerTap({{100, 100}, {200, 100}, {300, 100}}, true));
    EXPECT_EQ(counter->entries, (std::vector<std::string>{"began 2 100,100", "began 1 300,100", "ended 1 100,100",
                                                          "ended 1 200,100", "ended 1 300,100"}));
    EXPECT_EQ(downWhileEnding, (std::vector<size_t>{3, 2, 1}));
    counter->entries.clear();
    ASSERT_TRUE(driver.multiFingerTap({{100, 100}, {200, 100}}));
    EXPECT_EQ(counter->entries, (std::vector<std::string>{"began 2 100,100", "ended 2 100,100"}));
    ASSERT_TRUE(driver.doubleTapAt({50, 60}));
    // One finger is not a multi-finger tap, so the driver refuses it.
    EXPECT_FALSE(driver.multiFingerTap({{1, 1}}));
}

TEST_F(GestureTest, ButtonsWinOverTapsOfTheViewsAround) {
    std::vector<std::string> log;
    // The recognizer sits on the button's parent; a tap on the button must run the button's action
    // and leave this log empty.
    add<pf::TapGestureRecognizer>(log, "tap");
    auto button = std::make_shared<pf::Button>(pf::ButtonType::System, pf::Rect(10, 10, 80, 40));
    button->setTitle("Send");
    int sent = 0;
    button->addTarget(pf::ControlEventTouchUpInside, [&](pf::Control&) { ++sent; });
    target->addSubview(button);
    ASSERT_TRUE(driver.tap("Send"));
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(log.empty());
    button->setEnabled(false);
    EXPECT_FALSE(driver.tap("Send"));  // a disabled control cannot be used
    EXPECT_NE(driver.lastError().find("disabled"), std::string::npos);
    EXPECT_EQ(sent, 1);
}

// Content of 750 points in a 250 point wide view makes pages at 0, 250 and 500, with 500 as the
// furthest offset.
TEST_F(GestureTest, PagingScrollViewSettlesOnAPage) {
    class Pages : public pf::ScrollViewDelegate {
    public:
        void scrollViewDidEndDecelerating(pf::ScrollView& s) override { settled.push_back(s.contentOffset().x); }
        std::vector<double> settled;
    };
    auto pages = std::make_shared<Pages>();
    auto scroller = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, 250, 300));
    scroller->setContentSize({750, 300});
    scroller->setPagingEnabled(true);
    scroller->setDelegate(pages);
    target->addSubview(scroller);

    // 60 points is less than half a page, yet the view moves on to 250, so the page is not simply
    // the one nearest to the finger's travel.
    ASSERT_TRUE(driver.pan(scroller, {-60, 0}));
    ASSERT_TRUE(driver.pan(scroller, {-200, 5}));
    ASSERT_TRUE(driver.pan(scroller, {-200, 0}));
    ASSERT_TRUE(driver.pan(scroller, {-200, 0}));  // no page beyond the last
    // The last pan cannot move any further but still reports the end of deceleration, hence the
    // third 500.
    EXPECT_EQ(pages->settled, (std::vector<double>{250, 500, 500, 500}));
    ASSERT_TRUE(driver.pan(scroller, {0, 100}));  // cannot scroll up or down
    EXPECT_EQ(scroller->contentOffset(), (pf::Point{500, 0}));
}

}  // namespace
