// The counted activity overlay: titles, levels, the progress tick, the pause of a filled bar,
// the close button and the touches it swallows.
#include "common/AlertQueue.h"
#include "common/AlertView.h"
#include "common/QVActivityLabel.h"
#include "screens/ActivityOverlay.h"

#include "support/UiTest.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "platform/foundation/Localization.h"
#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>

namespace {

// Each test starts with a fresh, unshown overlay on the test's window. Shows and hides are counted
// as levels, and text, progress and the close button are read back from the overlay's own views.
class ActivityOverlayTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the overlay is added to the window right after it.
        ScreenTest::SetUp();
        overlay = std::make_unique<qv::ActivityOverlay>();
        overlay->addTo(*window);
        driver = pf::Driver(window);
        // The cancel flag is static and outlives a test, so it is cleared on both sides of each
        // one. Otherwise a close button tapped in one test would still read as pressed in the
        // next.
        qv::RequestWait::setCancelPressed(false);
    }
    void TearDown() override {
        // The overlay goes while the window is still there, and before the alert queue is reset,
        // because an overlay that goes while shown lets waiting alerts through.
        overlay.reset();
        qv::AlertQueue::resetForTesting();
        qv::RequestWait::setCancelPressed(false);
        ScreenTest::TearDown();
    }
    std::string panelText() const { return overlay->activity()->labTitle()->text(); }
    // The result tells whether the condition came true before the limit, so callers assert it
    // rather than read a state that was never reached.
    static bool runUntil(const std::function<bool()>& done) { return pf::RunLoop::main()->runUntil(done, 5); }

    std::unique_ptr<qv::ActivityOverlay> overlay;
};

// The count goes 1, 2, 1, 0. Only the step from 0 to 1 sets the title and only the step back to 0
// takes the overlay away.
TEST_F(ActivityOverlayTest, NestedShowsKeepTheFirstTitleAndAHideAtZeroDoesNothing) {
    overlay->show("saving");
    overlay->show("loading");
    EXPECT_EQ(panelText(), "saving");
    EXPECT_TRUE(overlay->isShown());
    overlay->hide();
    EXPECT_TRUE(overlay->isShown()) << "one level is still shown";
    EXPECT_EQ(overlay->activityTitle(), "saving");
    overlay->hide();
    EXPECT_FALSE(overlay->isShown());
    EXPECT_FALSE(overlay->activityTitle());

    overlay->hide();  // more hides than shows must not swallow the next show
    // Had the extra hide left the count at -1, the show below would only bring it back to 0 and
    // nothing would appear.
    EXPECT_EQ(overlay->activityCount(), 0);
    overlay->show("changing");
    EXPECT_TRUE(overlay->isShown());
    EXPECT_EQ(panelText(), "changing");
}

TEST_F(ActivityOverlayTest, TheTickShowsTheCommandsProgressBeforeTheTitle) {
    auto command = std::make_shared<qv::CloudServiceCommand>();
    overlay->show("word_loading");
    overlay->placeCloseButton();
    overlay->setCurrentCmd(command);
    overlay->startTimer();

    // Setting the progress does not touch the panel by itself. The running timer copies it from
    // the command on a tick, so the loop has to turn until the text changes.
    command->setProgress(0.425F);
    ASSERT_TRUE(runUntil([&] { return panelText() != "word_loading"; }));
    // The fraction becomes a percentage with two decimals: 0.425 gives "42.50%", then a space and
    // the title.
    EXPECT_EQ(panelText(), "42.50% word_loading");
    EXPECT_FLOAT_EQ(overlay->activity()->progress(), 0.425F);
    const pf::Rect panel = overlay->activity()->frame();
    const pf::Rect close = overlay->closeButton()->frame();
    // The button was placed while the panel held the shorter text, so the tick has to place it
    // again. A panel at x 100 and 150 wide puts the button at 100 + 150 - 26 = 224.
    EXPECT_DOUBLE_EQ(close.origin.x, panel.origin.x + panel.size.width - 26) << "the button follows the panel";
    EXPECT_DOUBLE_EQ(close.origin.y, panel.origin.y - 25);

    command->setProgress(0);
    // At zero the prefix is dropped altogether, rather than shown as "0.00%".
    ASSERT_TRUE(runUntil([&] { return panelText() == "word_loading"; }));
    EXPECT_FLOAT_EQ(overlay->activity()->progress(), 0) << "an empty bar";
}

TEST_F(ActivityOverlayTest, AFilledBarStaysAMomentWhileAnEmptyOneGoesAtOnce) {
    // The pause is a timer of the main loop: the hide itself returns at once, turning nothing
    // (it is reached from notification handlers and callbacks).
    overlay->show("word_loading");
    overlay->setProgress(0.5);
    bool ranMeanwhile = false;
    // Posted work runs only when the loop turns. The flag therefore stays false through the hide
    // and is set later, inside runUntil, while this local still lives.
    pf::RunLoop::main()->post([&] { ranMeanwhile = true; });
    overlay->hide();
    EXPECT_FALSE(ranMeanwhile) << "the hide turned the main loop";
    EXPECT_TRUE(overlay->isShown()) << "the filled bar stays a moment";
    EXPECT_FLOAT_EQ(overlay->activity()->progress(), 0.5F);
    // The timer that ends the pause is not the progress tick, so it does not count as running
    // here.
    EXPECT_FALSE(overlay->isTimerRunning());
    const double hidAt = pf::Clock::currentTime();
    ASSERT_TRUE(runUntil([&] { return !overlay->isShown(); }));
    // The small allowance covers rounding in the subtraction of two floating-point times.
    EXPECT_GE(pf::Clock::currentTime() - hidAt, qv::ActivityOverlay::kFilledBarPauseSeconds - 1e-6);
    EXPECT_FLOAT_EQ(overlay->activity()->progress(), 0) << "the last hide empties the bar";
    EXPECT_EQ(overlay->activityCount(), 0);

    overlay->show("word_loading");
    overlay->hide();
    EXPECT_FALSE(overlay->isShown()) << "an empty bar goes at once";

    // A show during the pause starts afresh: its title, an empty bar, and no late hide.
    overlay->show("first");
    overlay->setProgress(0.75);
    overlay->hide();
    overlay->show("second");
    EXPECT_EQ(panelText(), "second");
    EXPECT_FLOAT_EQ(overlay->activity()->progress(), 0);
    // Twice the pause goes by, so a timer left over from the first hide would be due and would
    // fire when the pending work runs.
    clock_->advance(qv::ActivityOverlay::kFilledBarPauseSeconds * 2);
    (void)pf::RunLoop::main()->runPending();
    EXPECT_TRUE(overlay->isShown()) << "the first hide's pause ended with the new show";
    // One hide is enough: the level given up before the pause is not counted again, and the
    // emptied bar asks for no new pause.
    overlay->hide();
    EXPECT_FALSE(overlay->isShown());
}

TEST_F(ActivityOverlayTest, WhileShownOnlyTheCloseButtonTakesATouch) {
    auto below = pf::Button::buttonWithType(pf::ButtonType::System);
    // The frame spans x 20 to 355 and y 20 to 647. All three points tapped below lie inside it, so
    // each would count as a tap if the overlay let it through.
    below->setFrame({20, 20, 335, 627});
    int belowTaps = 0;
    below->addTarget(pf::ControlEventTouchUpInside, [&](pf::Control&) { ++belowTaps; });
    root->view()->addSubview(below);

    overlay->show("word_loading");
    overlay->placeCloseButton();
    for (const pf::Point point : {pf::Point{30, 30}, pf::Point{187, 333}, pf::Point{340, 640}}) {
        (void)driver.tapAt(point);
    }
    EXPECT_EQ(belowTaps, 0);
    // A touch the overlay swallows must not pass for a cancel either.
    EXPECT_FALSE(qv::RequestWait::cancelPressed());

    ASSERT_TRUE(driver.tap(overlay->closeButton()));
    EXPECT_TRUE(qv::RequestWait::cancelPressed()) << "the close button cancels on touch down";
    EXPECT_TRUE(overlay->isShown()) << "the overlay stays until its owner hides it";
}

// An alert raised while the overlay spins is shown once the overlay goes; one that was up
// before stays above the overlay and can be answered; the question the covered work asks
// itself shows over the overlay at once. An overlay that goes while shown holds nothing back.
TEST_F(ActivityOverlayTest, AlertsRaisedWhileItSpinsWaitForItToGo) {
    auto delegate = std::make_shared<pf::ApplicationDelegate>();
    delegate->window = window;
    pf::Application::shared().setDelegate(delegate);

    qv::AlertView::alertWithTitle("before");
    overlay->show("word_loading");
    qv::AlertView::alertWithTitle("while it spins");
    driver.settle();
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "before");
    // This tap also proves that the older alert still takes touches with the overlay on screen.
    ASSERT_TRUE(driver.tapAlertAction(pf::localized("alert_ok"))) << driver.lastError();
    driver.settle();
    EXPECT_EQ(driver.visibleAlert(), nullptr) << "the alert raised under the overlay waits for it";
    EXPECT_EQ(qv::AlertQueue::waitingCount(), 1u);

    {
        // The exemption lasts as long as this object and matters at the moment an alert is raised.
        // The block may therefore end before the question is answered.
        const qv::AlertQueue::AskingUnderOverlay asking;
        qv::AlertView::alertWithTitle("the work's own question");
    }
    ASSERT_TRUE(driver.tapAlertAction(pf::localized("alert_ok"))) << "shown over the overlay: " << driver.lastError();
    driver.settle();

    // This brings the count from 1 to 0, which is what releases the waiting alert.
    overlay->hide();
    driver.settle();
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "while it spins");
    ASSERT_TRUE(driver.tapAlertAction(pf::localized("alert_ok"))) << driver.lastError();

    overlay->show("word_loading");
    qv::AlertView::alertWithTitle("after the overlay went");
    // The overlay is destroyed at level 1 without a hide, so its destruction has to release the
    // queue.
    overlay.reset();
    driver.settle();
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "after the overlay went");
    // The hold is static state of the queue. Left set, it would keep back alerts with no overlay
    // there to end it.
    EXPECT_FALSE(qv::AlertQueue::isHeldForOverlay());
}

}  // namespace
