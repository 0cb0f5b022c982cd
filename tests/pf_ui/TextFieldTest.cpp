/*
 * Types, deletes and moves the focus in two text fields and in text views by way of a scripted
 * driver, then compares the texts with what a recording delegate was asked. The first field alone
 * has that delegate and a counter of accepted edits; the second is there to take the focus over.
 * Keyboard notifications are collected along the way, so a test can tell a keyboard that stays up
 * from one that hides and shows again. Ranges and lengths count UTF-16 units, not characters or
 * bytes.
 */
#include "support/UiTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using pf::TextRange;

// Comparable as a whole, so a test can check the full list of proposed changes with one
// expectation.
struct Change {
    TextRange range;
    std::string text;
    bool operator==(const Change&) const = default;
};

// Lets the test framework print a change readably on failure. It has to live in the same namespace
// as Change to be found.
std::ostream& operator<<(std::ostream& out, const Change& c) {
    return out << "{" << c.range.location << "," << c.range.length << ",\"" << c.text << "\"}";
}

class RecordingFieldDelegate : public pf::TextFieldDelegate {
public:
    std::vector<Change> changes;
    std::vector<std::string> calls;
    // The longest text allowed, in UTF-16 units; the default is far above what the tests type.
    size_t maxLength = 100;
    bool allowBegin = true;
    bool allowEnd = true;
    bool allowReturn = true;

    // Records the proposal before judging it, so refused changes are in the list too. The new
    // length is the old one less the replaced range plus the new text: an emoji after "ab" gives 2
    // - 0 + 2 = 4, which a limit of 3 refuses. The lengths are unsigned, so the range must lie
    // within the text.
    bool shouldChangeCharactersInRange(pf::TextField& field, TextRange range, const std::string& text) override {
        changes.push_back({range, text});
        return pf::utf16Length(field.text()) - range.length + pf::utf16Length(text) <= maxLength;
    }
    bool textFieldShouldBeginEditing(pf::TextField&) override { return allowBegin; }
    void textFieldDidBeginEditing(pf::TextField&) override { calls.push_back("began"); }
    bool textFieldShouldEndEditing(pf::TextField&) override { return allowEnd; }
    void textFieldDidEndEditing(pf::TextField&) override { calls.push_back("ended"); }
    // Logged even when the answer is a refusal, so the calls show that the delegate was asked.
    bool textFieldShouldReturn(pf::TextField&) override {
        calls.push_back("return");
        return allowReturn;
    }
};

class TextFieldTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        controller = std::make_shared<pf::ViewController>();
        for (int i = 0; i < 2; ++i) {
            auto field = std::make_shared<pf::TextField>(pf::Rect(10, 100 + 50 * i, 200, 30));
            // The placeholder is also the name by which the driver finds an empty field to tap.
            field->setPlaceholder(i == 0 ? "First" : "Second");
            controller->view()->addSubview(field);
            fields.push_back(field);
        }
        // The second field gets neither delegate nor counter, so whatever these record comes from
        // the first.
        fields[0]->setDelegate(delegate);
        fields[0]->addTarget(pf::ControlEventEditingChanged, [this](pf::Control&) { ++editingChanged; });
        window = std::make_shared<pf::Window>();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        for (const char* name : {"UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification",
                                 "UIKeyboardWillHideNotification"}) {
            // The callbacks capture the fixture, so the subscriptions are held in a member and
            // must not outlive it.
            observers.emplace_back(pf::NotificationCenter::defaultCenter(),
                                   pf::NotificationCenter::defaultCenter().addObserver(name, [this](const pf::Notification& n) {
                                       keyboardEvents.push_back(n.name);
                                       // Each event overwrites the frame, so it holds the one from
                                       // the latest notification.
                                       lastKeyboardFrame = pf::Keyboard::rectFromValue(
                                           n.userInfo.get(std::string(pf::kKeyboardFrameEndUserInfoKey)));
                                   }));
        }
    }

    std::shared_ptr<RecordingFieldDelegate> delegate = std::make_shared<RecordingFieldDelegate>();
    std::shared_ptr<pf::ViewController> controller;
    std::vector<std::shared_ptr<pf::TextField>> fields;
    std::shared_ptr<pf::Window> window;
    std::vector<pf::ScopedObserver> observers;
    std::vector<std::string> keyboardEvents;
    pf::Rect lastKeyboardFrame;
    int editingChanged = 0;
    pf::Driver driver;
};

TEST_F(TextFieldTest, DelegateSeesUtf16RangesOfJapaneseAndEmoji) {
    ASSERT_TRUE(driver.tap("First")) << driver.lastError();
    // Three emoji of two units each and two joiners of one unit each: 6 + 2 = 8.
    const std::string family = "👨‍👩‍👧";  // one character of eight UTF-16 units
    ASSERT_TRUE(driver.typeText("日本" + family + "😀"));
    EXPECT_EQ(fields[0]->text(), "日本" + family + "😀");
    // The cursor stands after everything typed: 2 + 8 + 2 = 12 units.
    EXPECT_EQ(fields[0]->selectedRange(), (TextRange{12, 0}));
    // Two steps remove two whole characters, first the two units at 10 and then the eight at 2; a
    // family is never split into its members.
    ASSERT_TRUE(driver.deleteBackward(2));
    EXPECT_EQ(fields[0]->text(), "日本");
    // Selects the first character, so the next one typed replaces it and is proposed with the
    // range {0, 1} instead of an empty one.
    fields[0]->setSelectedRange({0, 1});
    ASSERT_TRUE(driver.typeText("語"));
    EXPECT_EQ(fields[0]->text(), "語本");
    EXPECT_EQ(delegate->changes, (std::vector<Change>{{{0, 0}, "日"},
                                                      {{1, 0}, "本"},
                                                      {{2, 0}, family},
                                                      {{10, 0}, "😀"},
                                                      {{10, 2}, ""},
                                                      {{2, 8}, ""},
                                                      {{0, 1}, "語"}}));
    // Four characters typed, two deleted and one replaced, all of them accepted.
    EXPECT_EQ(editingChanged, 7);
}

TEST_F(TextFieldTest, RefusedChangesLeaveTheTextAlone) {
    delegate->maxLength = 3;
    ASSERT_TRUE(driver.tap("First"));
    ASSERT_TRUE(driver.typeText("ab😀c"));  // the emoji would make 4 units
    EXPECT_EQ(fields[0]->text(), "abc");
    // Only a, b and c count; the refused emoji sends no change event.
    EXPECT_EQ(editingChanged, 3);
    ASSERT_TRUE(driver.deleteBackward(5));  // stops at the start of the text
    EXPECT_EQ(fields[0]->text(), "");
    // Five deletions were asked for with three characters left. The last proposal is for the first
    // character, so nothing is proposed once the text is empty.
    EXPECT_EQ(delegate->changes.back().range, (TextRange{0, 1}));
}

TEST_F(TextFieldTest, EditingLifeCycleAndKeyboardNotifications) {
    delegate->allowBegin = false;
    // The tap itself succeeds, but the delegate refuses the focus. Typing then fails for want of a
    // receiver, and no keyboard comes up.
    ASSERT_TRUE(driver.tap("First"));
    EXPECT_FALSE(fields[0]->isFirstResponder());
    EXPECT_FALSE(driver.typeText("x"));
    EXPECT_TRUE(keyboardEvents.empty());

    delegate->allowBegin = true;
    ASSERT_TRUE(driver.tap("First"));
    EXPECT_EQ(keyboardEvents, (std::vector<std::string>{"UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification"}));
    // The keyboard is 216 points high and sits on the lower edge of a 667 point screen, so its top
    // is at 451.
    EXPECT_EQ(lastKeyboardFrame, pf::Rect(0, 667 - 216, 375, 216));

    // Moving to the other field keeps the keyboard up, unless the delegate holds on.
    delegate->allowEnd = false;
    ASSERT_TRUE(driver.tap("Second"));
    // The tap on the second field is delivered, yet the first refuses to end editing and so keeps
    // the focus.
    EXPECT_TRUE(fields[0]->isFirstResponder());
    delegate->allowEnd = true;
    ASSERT_TRUE(driver.tap("Second"));
    EXPECT_TRUE(fields[1]->isFirstResponder());
    // Still the two events of the first showing: passing the focus between fields neither hides
    // the keyboard nor shows it again.
    EXPECT_EQ(keyboardEvents.size(), 2u);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"began", "ended"}));

    ASSERT_TRUE(driver.typeText("x"));
    // An action that does nothing is enough: its mere presence makes return end the editing.
    fields[1]->addTarget(pf::ControlEventEditingDidEndOnExit, [](pf::Control&) {});
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_FALSE(fields[1]->isFirstResponder());
    EXPECT_EQ(keyboardEvents.back(), "UIKeyboardWillHideNotification");
    // The end frame after hiding keeps its size and lies just below the screen, with its top at
    // 667.
    EXPECT_EQ(lastKeyboardFrame, pf::Rect(0, 667, 375, 216));
    EXPECT_FALSE(pf::Keyboard::isVisible());
}

TEST_F(TextFieldTest, ReturnAsksTheDelegateAndClearButtonClears) {
    fields[0]->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    fields[0]->setText("abc");
    // The field has text but is not being edited, and this mode needs the editing; the tap that
    // follows makes the button appear.
    EXPECT_FALSE(fields[0]->isClearButtonVisible());
    ASSERT_TRUE(driver.tap(fields[0]));
    EXPECT_TRUE(fields[0]->isClearButtonVisible());
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"began", "return"}));
    EXPECT_TRUE(fields[0]->isFirstResponder());  // no action for ending on exit: the field stays
    EXPECT_TRUE(fields[0]->tapClearButton());
    EXPECT_EQ(fields[0]->text(), "");

    // With an action for ending on exit, return runs it and ends editing, unless the delegate refuses.
    int submitted = 0;
    // Captures the local counter by reference, so the action must not run after this test has
    // returned.
    fields[0]->addTarget(pf::ControlEventEditingDidEndOnExit, [&](pf::Control&) { ++submitted; });
    delegate->allowReturn = false;
    ASSERT_TRUE(driver.pressReturn());
    // A refusal from the delegate stops the action as well as the end of editing.
    EXPECT_EQ(submitted, 0);
    EXPECT_TRUE(fields[0]->isFirstResponder());
    delegate->allowReturn = true;
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_EQ(submitted, 1);
    EXPECT_FALSE(fields[0]->isFirstResponder());
}

TEST_F(TextFieldTest, SecureEntryNeverShowsTheText) {
    fields[1]->setSecureTextEntry(true);
    fields[1]->setText("pässwörd");
    // Eight bullets for eight characters, although the text takes ten bytes in UTF-8: the mask
    // counts characters.
    EXPECT_EQ(fields[1]->displayText(), "••••••••");
    // The dump must show the mask too, or the text would leak into logs of the view tree.
    EXPECT_EQ(pf::ViewTreeDump::describe(*fields[1]), "TextField (10,150,200,30) text=\"••••••••\" secure");
}

TEST_F(TextFieldTest, TextViewTypesLinesThroughItsDelegate) {
    class Lines : public pf::TextViewDelegate {
    public:
        bool shouldChangeTextInRange(pf::TextView&, TextRange range, const std::string& text) override {
            changes.push_back({range, text});
            return true;
        }
        void textViewDidChange(pf::TextView&) override { ++changed; }
        std::vector<Change> changes;
        int changed = 0;
    };
    auto lines = std::make_shared<Lines>();
    auto view = std::make_shared<pf::TextView>(pf::Rect(10, 300, 300, 100));
    view->setDelegate(lines);
    view->setText("ok");
    controller->view()->addSubview(view);
    ASSERT_TRUE(driver.tap(view));
    ASSERT_TRUE(driver.typeText("é"));
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_EQ(view->text(), "oké\n");
    // The tap leaves the cursor behind "ok", hence 2; "é" is one unit, so return arrives at 3.
    // Return is proposed as an ordinary line break through the same method as typed text.
    EXPECT_EQ(lines->changes, (std::vector<Change>{{{2, 0}, "é"}, {{3, 0}, "\n"}}));
    EXPECT_EQ(lines->changed, 2);
    // Taking editability away from a view that has the focus also takes the focus.
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());
}

TEST_F(TextFieldTest, TextViewWithAMaximumLineCountCutsTheTextAfterItsLastLine) {
    auto view = std::make_shared<pf::TextView>(pf::Rect(0, 0, 120, 200));
    // Without insets the heights are made of lines alone. With them, three times the height of one
    // line would count the insets three times and the comparison below would fail.
    view->setTextContainerInset({});
    view->setFont(pf::Font::systemFont(14));
    const std::string longText = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    view->setText(longText);
    // The width is fixed at 120 and the height given as 0 does not limit the result, so this is
    // the height of the whole wrapped text.
    const double allLines = view->sizeThatFits({120, 0}).height;
    view->setText("one");
    const double oneLine = view->sizeThatFits({120, 0}).height;
    view->setMaximumNumberOfLines(3);
    view->setText(longText);
    const double threeLines = view->sizeThatFits({120, 0}).height;
    EXPECT_GT(allLines, threeLines);
    EXPECT_NEAR(threeLines, 3 * oneLine, 3);
    EXPECT_EQ(view->contentSize().height, threeLines);
    // Zero lifts the limit. The full height returns without setting the text again, so the limit
    // hides lines but does not shorten the stored text.
    view->setMaximumNumberOfLines(0);
    EXPECT_EQ(view->sizeThatFits({120, 0}).height, allLines);
}

}  // namespace
