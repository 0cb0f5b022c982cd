// A keyboard attached to the device: committed text, the editing keys, Return, Tab between
// fields and Escape as the back button.
#include "support/UiTest.h"

#include "platform/ui/HardwareKeyboard.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

namespace {

using pf::HardwareKey;
using pf::HardwareKeyboard;

class ReturnCounter : public pf::TextFieldDelegate {
public:
    bool textFieldShouldReturn(pf::TextField&) override {
        ++returns;
        return true;
    }
    int returns = 0;
};

class HardwareKeyboardTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (double y : {100.0, 150.0, 200.0}) {
            auto field = std::make_shared<pf::TextField>(pf::Rect(20, y, 300, 40));
            root->view()->addSubview(field);
            fields.push_back(field);
        }
    }
    void press(HardwareKey key) { (void)HardwareKeyboard::press(*window, key); }
    std::vector<std::shared_ptr<pf::TextField>> fields;
};

TEST_F(HardwareKeyboardTest, CommittedTextGoesIntoTheFieldThatHasTheKeyboard) {
    EXPECT_FALSE(HardwareKeyboard::typeText("ann"));  // no field has the keyboard
    ASSERT_TRUE(fields[1]->becomeFirstResponder());
    EXPECT_TRUE(HardwareKeyboard::typeText("ann"));
    // What an input method commits arrives as one piece of text.
    EXPECT_TRUE(HardwareKeyboard::typeText("日本語"));
    EXPECT_EQ(fields[1]->text(), "ann日本語");
    EXPECT_EQ(fields[0]->text(), "");
}

// Backspace and Delete remove whole characters: a multibyte one, an emoji of two UTF-16
// units, a flag of two code points; the arrows step over them.
TEST_F(HardwareKeyboardTest, EditingKeysWorkOnWholeCharacters) {
    ASSERT_TRUE(fields[0]->becomeFirstResponder());
    ASSERT_TRUE(HardwareKeyboard::typeText("aé日🙂🇯🇵"));
    press(HardwareKey::Backspace);
    press(HardwareKey::Backspace);
    EXPECT_EQ(fields[0]->text(), "aé日");
    press(HardwareKey::Left);
    press(HardwareKey::Left);
    EXPECT_EQ(fields[0]->selectedRange(), (pf::TextRange{1, 0}));
    press(HardwareKey::Delete);
    EXPECT_EQ(fields[0]->text(), "a日");
    press(HardwareKey::Backspace);
    EXPECT_EQ(fields[0]->text(), "日");
    EXPECT_FALSE(HardwareKeyboard::press(*window, HardwareKey::Backspace));  // at the start
    press(HardwareKey::Down);
    EXPECT_EQ(fields[0]->selectedRange(), (pf::TextRange{1, 0}));
    EXPECT_FALSE(HardwareKeyboard::press(*window, HardwareKey::Delete));  // at the end
    press(HardwareKey::Up);
    EXPECT_EQ(fields[0]->selectedRange(), (pf::TextRange{0, 0}));
}

TEST_F(HardwareKeyboardTest, ReturnIsTheKeyboardsReturnKeyAndTabGoesRoundTheFields) {
    auto counter = std::make_shared<ReturnCounter>();
    fields[2]->setDelegate(counter);
    press(HardwareKey::Tab);
    EXPECT_TRUE(fields[0]->isFirstResponder());
    press(HardwareKey::Tab);
    press(HardwareKey::Tab);
    EXPECT_TRUE(fields[2]->isFirstResponder());
    press(HardwareKey::Return);
    EXPECT_EQ(counter->returns, 1);
    fields[1]->setHidden(true);  // only fields a person sees take the keyboard
    press(HardwareKey::Tab);
    EXPECT_TRUE(fields[0]->isFirstResponder());
    press(HardwareKey::Tab);
    EXPECT_TRUE(fields[2]->isFirstResponder());
}

// A text view's Return types a line feed, as its return key does.
TEST_F(HardwareKeyboardTest, ReturnInATextViewBreaksTheLine) {
    auto textView = std::make_shared<pf::TextView>(pf::Rect(20, 300, 300, 100));
    root->view()->addSubview(textView);
    ASSERT_TRUE(textView->becomeFirstResponder());
    ASSERT_TRUE(HardwareKeyboard::typeText("one"));
    press(HardwareKey::Return);
    ASSERT_TRUE(HardwareKeyboard::typeText("two"));
    EXPECT_EQ(textView->text(), "one\ntwo");
}

TEST_F(HardwareKeyboardTest, EscapeIsTheNavigationBarsBackButton) {
    auto first = std::make_shared<pf::ViewController>();
    auto navigation = std::make_shared<pf::NavigationController>(first);
    window->setRootViewController(navigation);
    EXPECT_FALSE(HardwareKeyboard::press(*window, HardwareKey::Escape));  // nothing to go back to
    auto second = std::make_shared<pf::ViewController>();
    navigation->pushViewController(second, false);
    driver.settle();
    ASSERT_EQ(navigation->topViewController(), second);
    EXPECT_TRUE(HardwareKeyboard::press(*window, HardwareKey::Escape));
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), first);
}

// A screen that hides the navigation controller's bar and keeps a bar of its own (the page
// viewer): Escape is its left "Back" item, also while the screen has hidden that bar for now.
TEST_F(HardwareKeyboardTest, EscapeIsTheBackItemOfABarTheScreenKeepsInItsView) {
    auto first = std::make_shared<pf::ViewController>();
    auto navigation = std::make_shared<pf::NavigationController>(first);
    window->setRootViewController(navigation);
    auto viewer = std::make_shared<pf::ViewController>();
    navigation->pushViewController(viewer, false);
    navigation->setNavigationBarHidden(true, false);
    auto bar = std::make_shared<pf::NavigationBar>(pf::Rect(0, 20, 375, 44));
    auto item = std::make_shared<pf::NavigationItem>();
    int backs = 0;
    item->setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>("Back", pf::BarButtonItemStyle::Done,
                                                                   [&](pf::BarButtonItem&) { ++backs; }));
    bar->showItem(*item, "", {});
    viewer->view()->addSubview(bar);
    driver.settle();
    EXPECT_TRUE(HardwareKeyboard::press(*window, HardwareKey::Escape));
    bar->setHidden(true);
    EXPECT_TRUE(HardwareKeyboard::press(*window, HardwareKey::Escape));
    EXPECT_EQ(backs, 2);
}

}  // namespace
