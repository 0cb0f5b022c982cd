// The screen check over screens with one fault planted each: it names the screen, the view and
// the fault; a clean screen passes; a fault a caller excuses and a modal layer's cover pass.
#include "support/UiTest.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenCheck.h"
#include "platform/ui/ScreenTitle.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

namespace {

using Fault = pf::ScreenCheck::Fault;

// Declared before the fixture because its titledButton calls this, while the table of faults below
// needs it as a free function: those lambdas capture nothing and so cannot reach a fixture method.
std::shared_ptr<pf::Button> addTitledButton(pf::ViewController& screen, const std::string& title, pf::Rect frame);

// Adds the check itself to a ready screen titled "Settings". A test plants something in root or
// window, calls look, and compares the findings or the summary that the same check then gives.
class ScreenCheckTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        (void)pf::Image::takeMissedLookups();  // what earlier tests of this process asked for
        root->setTitle("Settings");
    }

    // Settles first, so that the check sees views already laid out. Each call replaces the
    // previous check with a fresh one, which is why the summary counts one screen even in a test
    // that looks again.
    std::vector<pf::ScreenCheck::Finding> look(std::vector<pf::ScreenCheck::Exception> exceptions = {}) {
        driver.settle();
        return check.emplace(pf::ScreenCheck::Options{"Phone", std::move(exceptions)}).check(*window);
    }

    // One line for each finding, so a clean screen compares equal to an empty text and a failing
    // comparison prints what was found.
    static std::string faults(const std::vector<pf::ScreenCheck::Finding>& found) {
        std::string all;
        for (const auto& finding : found) all += pf::ScreenCheck::describe(finding) + "\n";
        return all;
    }

    std::shared_ptr<pf::Button> titledButton(const std::string& title, pf::Rect frame) { return addTitledButton(*root, title, frame); }

    // Empty until look has run; reading the summary before that would dereference an empty
    // optional. It stays after look returns so that the summary can still be asked for.
    std::optional<pf::ScreenCheck> check;
};

// Returns the button after adding it, so a caller can go on to dim it, disable it or colour it.
std::shared_ptr<pf::Button> addTitledButton(pf::ViewController& screen, const std::string& title, pf::Rect frame) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::System, frame);
    button->setTitle(title);
    screen.view()->addSubview(button);
    return button;
}

TEST_F(ScreenCheckTest, AScreenWithoutFaultsPassesAndTheSummarySaysSo) {
    (void)titledButton("Save", {20, 100, 100, 44});
    auto label = std::make_shared<pf::Label>(pf::Rect(20, 160, 200, 30));
    label->setText("Signed in as alice");
    root->view()->addSubview(label);
    EXPECT_EQ(faults(look()), "");
    EXPECT_EQ(check->summary(), "screens checked: 1, found nothing");
}

TEST_F(ScreenCheckTest, EachPlantedFaultIsFoundWithItsScreenAndView) {
    struct Case {
        const char* name;
        // The screen is passed in at the call because the table is built once, while SetUp runs
        // again before each case.
        std::function<void(pf::ViewController& screen)> plant;
        Fault fault;
        // Compared only over its own length: "Button (20,100,60,44)" also accepts a line that goes
        // on with the button's text.
        std::string view;  // the start of the view's line
    };
    const std::vector<Case> cases = {
        {"an image that does not exist", [](pf::ViewController&) { (void)pf::Image::named("ic_no_such_picture"); },
         Fault::MissingImage, ""},
        {"an enabled button showing nothing",
         [](pf::ViewController& t) { t.view()->addSubview(std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(20, 100, 44, 44))); },
         Fault::ShowsNothing, "Button (20,100,44,44)"},
        {"a disabled button drawn as when enabled",
         [](pf::ViewController& t) {
             auto button = addTitledButton(t, "Send", {20, 100, 100, 44});
             // Its own colour for the disabled state, the same as the normal one.
             button->setTitleColor(pf::Color::fromRgb255(0, 122, 255));
             button->setTitleColor(pf::Color::fromRgb255(0, 122, 255), pf::ControlStateDisabled);
             // The colour given for the disabled state matters only once the button is disabled,
             // so this step completes the fault.
             button->setEnabled(false);
         },
         Fault::EnabledLook, "Button (20,100,100,44) text=\"Send\""},
        {"an enabled button drawn dimmed",
         [](pf::ViewController& t) { addTitledButton(t, "Send", {20, 100, 100, 44})->setAlpha(0.4); },
         Fault::EnabledLook, "Button (20,100,100,44)"},
        {"a button off the screen", [](pf::ViewController& t) { (void)addTitledButton(t, "Next", {400, 100, 80, 44}); },
         Fault::OutOfReach, "Button (400,100,80,44)"},
        {"a button under a view that takes its touches",
         [](pf::ViewController& t) {
             (void)addTitledButton(t, "Delete", {20, 100, 100, 44});
             // Spans 0 to 200 across and 80 to 180 down, which encloses the button at 20 to 120
             // and 100 to 144. It is added after the button and so lies above it; at an opacity of
             // 0.2 the button still shows through, and only its touches are lost.
             auto cover = std::make_shared<pf::View>(pf::Rect(0, 80, 200, 100));
             cover->setBackgroundColor(pf::Color(1, 1, 1, 0.2));
             t.view()->addSubview(cover);
         },
         Fault::Covered, "Button (20,100,100,44) text=\"Delete\""},
        {"a button's title cut", [](pf::ViewController& t) { (void)addTitledButton(t, "Send to everyone", {20, 100, 60, 44}); },
         Fault::CutText, "Button (20,100,60,44)"},
        {"a label's line cut",
         [](pf::ViewController& t) {
             auto label = std::make_shared<pf::Label>(pf::Rect(20, 160, 60, 20));
             label->setText("A line far too long for its frame");
             t.view()->addSubview(label);
         },
         Fault::CutText, "Label (20,160,60,20)"},
        {"a text view that cannot scroll to the rest",
         [](pf::ViewController& t) {
             auto text = std::make_shared<pf::TextView>(pf::Rect(20, 160, 100, 30));
             // With scrolling on, the rest of the text could still be reached; turning it off is
             // what makes the text count as cut.
             text->setScrollEnabled(false);
             text->setEditable(false);
             text->setText("one two three four five six seven eight nine ten eleven twelve");
             t.view()->addSubview(text);
         },
         Fault::CutText, "TextView (20,160,100,30)"},
        {"a class name as the window's title", [](pf::ViewController& t) { t.setTitle("ConfigEditViewController"); },
         Fault::ClassNameTitle, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once and will run TearDown once more at the
        // end. The loop's own pair gives each case a new screen, so both methods must bear being
        // called twice in a row.
        SetUp();
        c.plant(*root);
        const auto found = look();
        // Exactly one finding is wanted: a planted fault must not set off a second kind as well.
        // The test has to stop here otherwise, since the next lines read the first finding.
        ASSERT_EQ(found.size(), 1u) << faults(found);
        EXPECT_EQ(found[0].fault, c.fault) << faults(found);
        EXPECT_EQ(found[0].view.substr(0, c.view.size()), c.view) << faults(found);
        // A finding names its screen by title, and the class name case has replaced that title, so
        // there the planted name is expected instead of "Settings".
        EXPECT_EQ(found[0].screen, c.fault == Fault::ClassNameTitle ? "ConfigEditViewController" : "Settings");
        EXPECT_NE(check->summary().find("screens checked: 1, found 1:\n  screen \""), std::string::npos) << check->summary();
        TearDown();
    }
}

TEST_F(ScreenCheckTest, ATabTitleThatDoesNotFitIsCut) {
    auto tabs = std::make_shared<pf::TabBarController>();
    std::vector<std::shared_ptr<pf::ViewController>> screens;
    // The three tabs share one bar. The single finding expected below also shows that the two
    // short titles fit.
    for (const char* title : {"Outgoing", "Incoming", "Phone Book and every group of the company"}) {
        screens.push_back(std::make_shared<pf::ViewController>());
        screens.back()->setTitle(title);
    }
    tabs->setViewControllers(screens);
    window->setRootViewController(tabs);
    const auto found = look();
    ASSERT_EQ(found.size(), 1u) << faults(found);
    EXPECT_EQ(found[0].fault, Fault::CutText);
    EXPECT_NE(found[0].view.find("TabBarButton"), std::string::npos) << found[0].view;
    EXPECT_NE(found[0].reason.find("Phone Book and every group"), std::string::npos) << found[0].reason;
}

TEST_F(ScreenCheckTest, WhatTheCallerExcusesAndAModalLayerCoverPass) {
    // The label is cut at 30 points wide, and the excuse below names the class of the grid around
    // it, so an excuse has to reach the views inside the one it names.
    auto grid = std::make_shared<pf::View>(pf::Rect(0, 100, 375, 300));
    auto label = std::make_shared<pf::Label>(pf::Rect(0, 0, 30, 20));
    label->setText("Wednesday");
    grid->addSubview(label);
    root->view()->addSubview(grid);
    // Looking first without an excuse proves that the fault is there; the empty result on the next
    // line is then the excuse's doing.
    EXPECT_EQ(look().size(), 1u);
    EXPECT_EQ(faults(look({{Fault::CutText, grid->className(), "a grid of a fixed width", ""}})), "");

    // Takes the cut label away, because the last look gets no excuses and would report it again.
    label->removeFromSuperview();
    (void)titledButton("Save", {20, 100, 100, 44});
    // Covers the Save button just as the planted cover does, but hangs on the window beside the
    // screen rather than inside the screen's own view. That makes it a layer over everything, and
    // what lies below is not reported.
    auto overlay = std::make_shared<pf::View>(window->bounds());
    overlay->setBackgroundColor(pf::Color(0, 0, 0, 0.3));
    window->addSubview(overlay);  // over the whole screen, as the activity overlay
    EXPECT_EQ(faults(look()), "");
}

TEST_F(ScreenCheckTest, AnUntitledScreenTakesTheTitleBelowItElseTheApplicationsName) {
    auto navigation = std::make_shared<pf::NavigationController>(root);
    window->setRootViewController(navigation);
    auto viewer = std::make_shared<pf::ViewController>();
    navigation->pushViewController(viewer, false);
    // Lets the push finish before the title is asked for.
    driver.settle();
    EXPECT_EQ(pf::ScreenTitle::of(viewer, "Phone"), "Settings");
    auto question = std::make_shared<pf::ViewController>();
    viewer->presentViewController(question, false);
    driver.settle();
    // The question stands over the viewer, which has no title either, so the search passes through
    // both down to the root's "Settings".
    EXPECT_EQ(pf::ScreenTitle::of(question, "Phone"), "Settings");
    root->setTitle("");
    // With the root's title cleared no screen in the chain has one, and the name handed in is
    // used.
    EXPECT_EQ(pf::ScreenTitle::of(question, "Phone"), "Phone");
    EXPECT_EQ(faults(look()), "");
}

}  // namespace
