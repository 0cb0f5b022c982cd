/*
 * Covers alerts with plain buttons, alerts with a block for a button, alerts that answer an index,
 * and action sheets. A test raises an alert through a static call or an instance, reads it back
 * from the driver as the visible one, then taps an action and looks at which block ran. The one
 * alert on screen is shared state, so a test that raises several has to tap or dismiss the earlier
 * one first. The last tests cover calls from another thread and the switch that turns alerts off.
 */
#include "ToolkitTest.h"

#include "common/AlertView.h"
#include "common/AlertViewSync.h"
#include "common/SheetView.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using pf::AlertActionStyle;
using qv::AlertView;
using qv::AlertViewSync;
using qv::SheetView;

class AlertViewTest : public qvtest::ToolkitTest {
protected:
    // Title and style of each action, in the order added.
    static std::vector<std::pair<std::string, AlertActionStyle>> actionsOf(const pf::AlertController& alert) {
        std::vector<std::pair<std::string, AlertActionStyle>> seen;
        for (const auto& action : alert.actions()) seen.emplace_back(action->title(), action->style());
        return seen;
    }
    // Null when no alert is up, which the tests use as proof that a tap closed it.
    std::shared_ptr<pf::AlertController> shown() { return driver.visibleAlert(); }
};

TEST_F(AlertViewTest, MessageAlertHasOneOkButtonThatOnlyCloses) {
    AlertView::alertWithMessage("Saved.");
    auto alert = shown();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "Saved.");
    EXPECT_EQ(actionsOf(*alert), (std::vector<std::pair<std::string, AlertActionStyle>>{{"alert_ok", AlertActionStyle::Cancel}}));
    EXPECT_FALSE(render("alert_message").empty());
    ASSERT_TRUE(driver.tapAlertAction("alert_ok")) << driver.lastError();
    EXPECT_EQ(shown(), nullptr);

    AlertView::alertWithTitle("Title", "Text", std::string("Close"));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(actionsOf(*shown()), (std::vector<std::pair<std::string, AlertActionStyle>>{{"Close", AlertActionStyle::Cancel}}));

    AlertView custom;  // an instance adds its other titles after the cancel button
    custom.otherButtonTitles = std::vector<std::string>{"A", "B"};
    // The "Close" alert was never tapped, so it is dismissed here; otherwise the next check could
    // read the old alert instead of the new one.
    root->dismissViewControllerAnimated(false);
    custom.show();
    // One cancel button plus "A" and "B".
    EXPECT_EQ(actionsOf(*shown()).size(), 3u);
}

// Titles and blocks are paired by position, so they are used just when both lists have the same
// length. With two titles and one block, both titles are dropped and Cancel alone remains. An
// empty cancel title adds no cancel button, which can leave an alert without actions that is still
// shown.
TEST_F(AlertViewTest, BlockButtonsNeedMatchingListsAndACancelTitle) {
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        size_t blocks;
        std::string cancel;
        std::vector<std::pair<std::string, AlertActionStyle>> expected;
    };
    const std::vector<Case> cases = {
        {"two titles, one block", {"A", "B"}, 1, "Cancel", {{"Cancel", AlertActionStyle::Cancel}}},
        {"no titles", {}, 0, "Cancel", {{"Cancel", AlertActionStyle::Cancel}}},
        {"matching, no cancel", {"A", "B"}, 2, "", {{"A", AlertActionStyle::Default}, {"B", AlertActionStyle::Default}}},
        {"nothing at all", {}, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case holds a count, not blocks; this makes that many blocks that do nothing, since
        // only the length matters here.
        const std::vector<AlertView::Block> blocks(c.blocks, [] {});
        auto alert = AlertView::alertWithTitle("T", "M", c.titles, blocks, c.cancel, {});
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(shown(), alert);
        EXPECT_EQ(actionsOf(*alert), c.expected);
        // Clears the screen for the next case. The alert without actions could not be closed by a
        // tap.
        root->dismissViewControllerAnimated(false);
    }
}

TEST_F(AlertViewTest, ThreeButtonAlertRunsTheTappedBlockOnly) {
    std::vector<std::string> ran;
    // Returns a block that appends its own copy of the name. The list is held by reference, so it
    // must outlive any alert that carries such a block.
    auto record = [&ran](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    AlertView::alertWithTitle("Replace?", "", {"Keep", "Replace", "Both"}, {record("Keep"), record("Replace"), record("Both")},
                              "Cancel", record("Cancel"));
    EXPECT_FALSE(render("alert_three_buttons").empty());
    ASSERT_TRUE(driver.tapAlertAction("Replace")) << driver.lastError();
    EXPECT_EQ(ran, (std::vector<std::string>{"Replace"}));
    EXPECT_EQ(shown(), nullptr);

    // This overload takes a single button and puts Cancel after it. The list of runs is not
    // cleared, so the final check expects the earlier "Replace" in front of "Cancel".
    auto two = AlertView::alertWithTitle("Open?", "", "Open", record("Open"), "Cancel", record("Cancel"));
    EXPECT_EQ(actionsOf(*two), (std::vector<std::pair<std::string, AlertActionStyle>>{{"Open", AlertActionStyle::Default},
                                                                                      {"Cancel", AlertActionStyle::Cancel}}));
    ASSERT_TRUE(driver.tapAlertAction("Cancel"));
    EXPECT_EQ(ran, (std::vector<std::string>{"Replace", "Cancel"}));
}

TEST_F(AlertViewTest, SyncAlertAnswersTheTappedIndex) {
    std::vector<int64_t> answers;
    // The answer is the position in the title list, counted from 0, so "B" gives 1. No button gets
    // the cancel style here, not even the last.
    AlertViewSync::createNewSyncAlertView("Pick", "", [&](int64_t index) { answers.push_back(index); }, {"A", "B", "C"});
    ASSERT_NE(shown(), nullptr);
    for (const auto& action : shown()->actions()) EXPECT_EQ(action->style(), AlertActionStyle::Default);
    ASSERT_TRUE(driver.tapAlertAction("B"));
    EXPECT_EQ(answers, (std::vector<int64_t>{1}));

    AlertViewSync sync;
    EXPECT_EQ(sync.res, -1);
    // The second argument becomes the stored result, which is -1 until something is chosen.
    sync.alertViewTag(0, 2);  // no completion: nothing to call, no crash
    EXPECT_EQ(sync.res, 2);

    // A null completion and an empty title list are both accepted: the alert appears with no
    // actions.
    AlertViewSync::createNewSyncAlertView("Nothing to press", "", nullptr, {});
    EXPECT_TRUE(shown()->actions().empty());
}

TEST_F(AlertViewTest, SheetButtonsFollowTheEnableListAndOutsideTapCancels) {
    std::vector<std::string> ran;
    auto record = [&ran](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    // The enable list is matched by position and may be shorter than the titles. "Copy" is on and
    // "Move" is off; "Delete" has no entry and stays on.
    auto sheet = SheetView::sheetWithTitle("File", "", {"Copy", "Move", "Delete"},
                                           {record("Copy"), record("Move"), record("Delete")}, {true, false}, "Cancel",
                                           record("Cancel"));
    ASSERT_EQ(shown(), sheet);
    EXPECT_EQ(sheet->preferredStyle(), pf::AlertControllerStyle::ActionSheet);
    const auto& actions = sheet->actions();
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_TRUE(actions[2]->isEnabled());
    EXPECT_EQ(actions[3]->style(), AlertActionStyle::Cancel);
    EXPECT_FALSE(render("sheet_phone").empty());
    // A disabled action refuses the tap, so the driver answers false and the sheet stays up for
    // the tap outside it.
    EXPECT_FALSE(driver.tapAlertAction("Move"));
    ASSERT_TRUE(driver.tapAt({100, 60}));  // the dimmed screen above the sheet
    EXPECT_EQ(ran, (std::vector<std::string>{"Cancel"}));
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(AlertViewTest, TabletSheetIsACentredPopoverWithADestructiveCancel) {
    // Set before the sheet is built, because the device kind decides the style of the cancel
    // button and the popover.
    pf::Device::current().setUserInterfaceIdiom(pf::UserInterfaceIdiom::Pad);
    auto sheet = SheetView::sheetWithTitle("", "", "Open", [] {}, "Cancel", [] {});
    ASSERT_EQ(shown(), sheet);
    EXPECT_EQ(sheet->actions().back()->style(), AlertActionStyle::Destructive);
    const pf::PopoverPresentation& popover = sheet->popoverPresentationController();
    EXPECT_EQ(popover.sourceView.lock(), root->view());
    // A 2 by 2 square around the middle of the 375 by 667 view: 187.5 - 1 = 186.5 and 333.5 - 1 =
    // 332.5. With no arrow directions allowed, the popover has no arrow.
    EXPECT_EQ(popover.sourceRect, pf::Rect(186.5, 332.5, 2, 2));
    EXPECT_EQ(popover.permittedArrowDirections, 0u);
}

TEST_F(AlertViewTest, FromAnotherThreadTheAlertIsBuiltAndShownOnTheMainThread) {
    bool onMain = false;
    // Both pointers start out non-null, so finding null later proves that the calls on the other
    // threads returned null.
    std::shared_ptr<pf::AlertController> returned = std::make_shared<pf::AlertController>("", "", pf::AlertControllerStyle::Alert);
    std::shared_ptr<pf::AlertController> sheet = returned;
    std::thread other([&] {
        returned = AlertView::alertWithTitle("Done", "", "OK", [&] { onMain = pf::RunLoop::isMainThread(); }, "", {});
    });
    // Joining first makes it sound to read what the other thread wrote. The call has returned by
    // then, yet the alert waits until this thread runs its loop.
    other.join();
    EXPECT_EQ(returned, nullptr);
    EXPECT_EQ(shown(), nullptr);  // nothing touched the screen from the other thread
    ASSERT_TRUE(driver.runUntil([&] { return shown() != nullptr; }));
    EXPECT_EQ(shown()->title(), "Done");
    // The block runs on the main thread as well, although it was passed in from the other one.
    ASSERT_TRUE(driver.tapAlertAction("OK"));
    EXPECT_TRUE(onMain);

    std::thread sheetThread([&] { sheet = SheetView::sheetWithTitle("Later", "", "Go", [] {}, "Cancel", [] {}); });
    sheetThread.join();
    EXPECT_EQ(sheet, nullptr);
    ASSERT_TRUE(driver.runUntil([&] { return shown() != nullptr; }));
    EXPECT_EQ(shown()->preferredStyle(), pf::AlertControllerStyle::ActionSheet);
}

TEST_F(AlertViewTest, DisabledAlertsShowNothingAndAnswerCancel) {
    // The switch is static and reaches the index-answering alerts too. Callers waiting for an
    // answer still get one: the cancel block runs, or the completion receives -1.
    AlertView::setDisableAlert(true);
    std::vector<std::string> ran;
    AlertView::alertWithMessage("hidden");
    EXPECT_EQ(AlertView::alertWithTitle("T", "", "OK", [&] { ran.push_back("OK"); }, "Cancel", [&] { ran.push_back("Cancel"); }),
              nullptr);
    // Any start value other than -1 would do; it shows that the completion was really called.
    int64_t answer = 5;
    AlertViewSync::createNewSyncAlertView("T", "", [&](int64_t index) { answer = index; }, {"A", "B"});
    // Gives an alert that might have been queued the chance to appear before the check that none
    // did.
    driver.settle();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(ran, (std::vector<std::string>{"Cancel"}));
    EXPECT_EQ(answer, -1);
}

}  // namespace
