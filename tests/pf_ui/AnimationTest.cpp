/*
 * Exercises the animation layer through what it leaves behind: the changed view, the record list
 * and the completion callbacks. An animation block runs inside the call that starts it, so the end
 * state is readable at once, while its completion waits for the main run loop. By default one
 * runPending is enough; with timed completions switched on, the virtual clock must also pass the
 * delay and duration. Records and the timing switch are static state of Animation, and the tests
 * that count records rely on the list being empty when they start.
 */
#include "support/UiTest.h"

#include "platform/time/VirtualClock.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using pf::Animation;
using AnimationTest = qvtest::UiTest;

TEST_F(AnimationTest, BlockAnimationsEndAtOnceAndCompleteOnTheNextTurn) {
    // The block captures the view and the log by reference, and the completion runs later, so both
    // have to live until the run loop has been turned.
    auto view = std::make_shared<pf::View>(pf::Rect(0, 0, 10, 10));
    std::vector<std::string> order;
    Animation::animateWithDuration(0.3, 0.1, pf::AnimationOptionCurveEaseOut, [&] { view->setAlpha(0); },
                                   [&](bool finished) { order.push_back(finished ? "finished" : "stopped"); });
    order.push_back("returned");
    EXPECT_EQ(view->alpha(), 0);
    // Stops the test here if nothing was recorded, since the next lines dereference the result.
    ASSERT_TRUE(Animation::lastRecord());
    EXPECT_EQ(Animation::lastRecord()->duration, 0.3);
    EXPECT_EQ(Animation::lastRecord()->delay, 0.1);
    EXPECT_EQ(Animation::lastRecord()->curve, pf::AnimationCurve::EaseOut);
    // The completion must not run inside the call: the log holds just the caller's own entry until
    // the loop turns.
    EXPECT_EQ(order, (std::vector<std::string>{"returned"}));
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"returned", "finished"}));
}

TEST_F(AnimationTest, NamedAnimationsRecordNameDurationAndCurve) {
    int stopped = 0;
    Animation::beginAnimations("DatePickBegin");
    Animation::setAnimationDuration(0.5);
    Animation::setAnimationCurve(pf::AnimationCurve::Linear);
    Animation::setAnimationDidStop([&] { ++stopped; });
    Animation::commitAnimations();
    Animation::commitAnimations();  // nothing open: ignored
    ASSERT_EQ(Animation::records().size(), 1u);
    EXPECT_EQ(Animation::records()[0].name, "DatePickBegin");
    EXPECT_EQ(Animation::records()[0].duration, 0.5);
    EXPECT_EQ(Animation::records()[0].curve, pf::AnimationCurve::Linear);
    EXPECT_EQ(stopped, 0);
    pf::RunLoop::main()->runPending();
    EXPECT_EQ(stopped, 1);

    // Inside performWithoutAnimation even a block of one second leaves no record, so the count
    // stays at the one named animation.
    Animation::performWithoutAnimation([] { Animation::animateWithDuration(1, {}); });
    EXPECT_EQ(Animation::records().size(), 1u);
}

TEST_F(AnimationTest, AnimatedPushIsRecorded) {
    auto nav = pf::NavigationController::create(std::make_shared<pf::ViewController>());
    auto window = std::make_shared<pf::Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(std::make_shared<pf::ViewController>(), false);
    // The unanimated push adds no record, which lets the animated pop below be the first entry.
    EXPECT_TRUE(Animation::records().empty());
    nav->popViewControllerAnimated(true);
    ASSERT_EQ(Animation::records().size(), 1u);
    EXPECT_EQ(Animation::records()[0].duration, 0.35);
}

}  // namespace

namespace {

TEST_F(AnimationTest, TimedCompletionsWaitForTheDelayAndDurationOnTheClock) {
    auto clock = std::make_shared<pf::VirtualClock>();
    pf::ScopedClockOverride useClock(clock);
    Animation::setCompletionsTimed(true);
    auto view = std::make_shared<pf::View>(pf::Rect(0, 0, 10, 10));
    std::vector<double> ended;
    Animation::animateWithDuration(0.5, 0.1, 0, [&] { view->setAlpha(0); }, [&](bool) { ended.push_back(clock->now()); });
    Animation::beginAnimations("IMAGE HIDE");
    Animation::setAnimationDuration(1.0);
    Animation::setAnimationDidStop([&] { ended.push_back(clock->now()); });
    Animation::commitAnimations();
    EXPECT_EQ(view->alpha(), 0);  // the end state at once
    pf::RunLoop::main()->runPending();
    EXPECT_TRUE(ended.empty());
    // Waits for both completions, for up to 5 seconds, because a single turn left the list empty
    // above.
    ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return ended.size() == 2; }, 5));
    // The block animation ends at 0.1 + 0.5 = 0.6 after the start. The named one sets no delay and
    // ends at 1.0, so it comes second although both were started at the same clock reading.
    EXPECT_EQ(ended, (std::vector<double>{clock->kDefaultStart + 0.6, clock->kDefaultStart + 1.0}));
    // Clearing the records also switches timed completions off, so the setting does not carry
    // over.
    Animation::clearRecords();
    EXPECT_FALSE(Animation::completionsTimed());
}

}  // namespace
