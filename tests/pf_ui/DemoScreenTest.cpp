#include "DemoScreen.h"
#include "UiTest.h"

#include "platform/ui/Driver.h"
#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>

namespace {

using DemoScreenTest = pf_test::UiTest;

TEST_F(DemoScreenTest, DrivenByTapsAndTyping) {
    auto demo = demo::DemoScreen::build();
    pf::Driver driver;

    ASSERT_TRUE(driver.tap("Name")) << driver.lastError();
    EXPECT_TRUE(demo.list->nameField->isFirstResponder());
    EXPECT_TRUE(pf::Keyboard::isVisible());
    ASSERT_TRUE(driver.typeText("Dates")) << driver.lastError();
    ASSERT_TRUE(driver.tap("Add")) << driver.lastError();

    ASSERT_NE(driver.visibleAlert(), nullptr);
    EXPECT_EQ(driver.visibleAlert()->title(), "Added");
    EXPECT_FALSE(pf::Keyboard::isVisible());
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

}  // namespace
