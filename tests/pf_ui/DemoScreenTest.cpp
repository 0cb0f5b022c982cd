/*
 * Works the demo screen through a driver that finds things by their visible text, then checks the
 * controller's data, the alert and the whole view tree written out as text. One test follows a
 * successful add through to the detail screen and back; the other covers the empty name and the
 * length limit. Each action builds on the state left by the one before, so most are asserted and
 * end the test when they fail.
 */
#include "DemoScreen.h"
#include "support/UiTest.h"

#include "platform/ui/Driver.h"
#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>

namespace {

using DemoScreenTest = qvtest::UiTest;

// The screen after adding "Dates": the new row, the count, and the alert above everything.
const char* const kAddedDump = R"(Window (0,0,375,667)
  ContainerView (0,0,375,667)
    View (0,64,375,603)
      TextField (16,16,240,36) text="Name" placeholder
      Button (264,16,95,36) text="Add"
      Label (16,60,343,24) text="4 items"
      TableView (0,92,375,511) sections=1
        TableViewCell (0,0,375,44) disclosure
          View (0,0,335,44)
            Label (15,0,305,44) text="Apples"
        TableViewCell (0,44,375,44) disclosure
          View (0,0,335,44)
            Label (15,0,305,44) text="Bananas"
        TableViewCell (0,88,375,44) disclosure
          View (0,0,335,44)
            Label (15,0,305,44) text="Cherries"
        TableViewCell (0,132,375,44) disclosure
          View (0,0,335,44)
            Label (15,0,305,44) text="Dates"
    NavigationBar (0,20,375,44)
      Label (165,0,45,44) text="Fruit"
  DimmingView (0,0,375,667)
    View (52.5,277.5,270,112)
      View (0,0,270,112)
        Label (16,16,238,20) text="Added"
        Label (16,40,238,16) text="Dates"
        Button (0,68,270,44) text="OK"
)";

TEST_F(DemoScreenTest, DrivenByTapsAndTyping) {
    auto demo = demo::DemoScreen::build();
    pf::Driver driver;

    // The field is empty, so the text the driver finds here is its placeholder.
    ASSERT_TRUE(driver.tap("Name")) << driver.lastError();
    EXPECT_TRUE(demo.list->nameField->isFirstResponder());
    EXPECT_TRUE(pf::Keyboard::isVisible());
    ASSERT_TRUE(driver.typeText("Dates")) << driver.lastError();
    ASSERT_TRUE(driver.tap("Add")) << driver.lastError();

    ASSERT_NE(driver.visibleAlert(), nullptr);
    EXPECT_EQ(driver.visibleAlert()->title(), "Added");
    // The keyboard is gone because add() makes the field give up first responder before it shows
    // the alert.
    EXPECT_FALSE(pf::Keyboard::isVisible());
    // The dump shows the placeholder again because add() cleared the field, and the new row at y =
    // 132, which is three rows of 44.
    EXPECT_EQ(driver.dump(), kAddedDump);
    ASSERT_TRUE(driver.tapAlertAction("OK")) << driver.lastError();
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_EQ(demo.list->items.back(), "Dates");
    EXPECT_EQ(demo.list->countLabel->text(), "4 items");

    ASSERT_TRUE(driver.tap("Dates")) << driver.lastError();
    EXPECT_EQ(demo.navigation->topViewController()->title(), "Dates");
    EXPECT_TRUE(driver.isShowing("You picked Dates"));
    ASSERT_TRUE(driver.goBack()) << driver.lastError();
    EXPECT_EQ(demo.navigation->topViewController(), demo.list);
}

TEST_F(DemoScreenTest, EmptyNameAndOverlongTyping) {
    auto demo = demo::DemoScreen::build();
    pf::Driver driver;
    ASSERT_TRUE(driver.tap("Add"));
    ASSERT_NE(driver.visibleAlert(), nullptr);
    EXPECT_EQ(driver.visibleAlert()->title(), "Name missing");
    EXPECT_FALSE(driver.tap("Name"));  // the alert covers the screen
    ASSERT_TRUE(driver.tapAlertAction("OK"));

    ASSERT_TRUE(driver.tap("Name"));
    // The peach takes two units, so the parts add up to 3 + 2 + 16 = 21. The text must reach the
    // delegate in pieces: offered as one change, all 21 units would be refused and the field would
    // stay empty.
    ASSERT_TRUE(driver.typeText("すもも🍑すもももももももものうち、すもも"));  // 21 UTF-16 units: the last is refused
    EXPECT_EQ(demo.list->nameField->text(), "すもも🍑すもももももももものうち、すも");
    ASSERT_TRUE(driver.pressReturn());  // return adds, as the button does
    // Three fruits to start with plus this one; the earlier empty attempt added nothing.
    EXPECT_EQ(demo.list->items.size(), 4u);
    ASSERT_TRUE(driver.tapAlertAction("OK"));
    EXPECT_EQ(demo.list->table->numberOfRowsInSection(0), 4);
}

}  // namespace
