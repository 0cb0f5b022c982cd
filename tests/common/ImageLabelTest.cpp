/*
 * Checks labels built from smaller parts: scrolling text, an image beside such text, a version
 * with a title above it, and an option row that toggles when tapped. Sizes are set through the
 * frame and the positions of the inner parts are read back, which shows what a layout pass moves
 * and what it leaves alone. The option row is tapped through the driver, and a recording delegate
 * shows which changes are reported.
 */
#include "ToolkitTest.h"

#include "common/Image2Label.h"
#include "common/ImageLabel.h"
#include "common/OptionLabel.h"
#include "common/ScrollLabel.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace {

using qv::ImageLabel;

// Drawn at scale 1, so the side is the same in points and in pixels.
pf::Image squareImage(double side) {
    pf::BitmapContext context({side, side}, 1);
    context.setFillColor(pf::Color(0.2, 0.5, 0.9));
    context.fillRect(pf::Rect(0, 0, side, side));
    return context.image();
}

class Watcher : public qv::OptionLabelDelegate {
public:
    void optionLabelValueChanged(qv::OptionLabel&, bool value) override { changes.push_back(value); }
    void optionLabelclickButtonRight() override { ++rightTaps; }
    std::vector<bool> changes;
    int rightTaps = 0;
};

using ImageLabelTest = qvtest::ToolkitTest;

TEST_F(ImageLabelTest, ScrollLabelSizesToItsTextAndCentresIt) {
    auto label = std::make_shared<qv::ScrollLabel>(pf::Rect(0, 0, 100, 30));
    label->setFont(pf::Font::systemFont(14));
    label->setText("/FOLDER/Photos/2026/December/a long folder name");
    const pf::Size text = pf::Font::systemFont(14).sizeOfText(label->text());
    EXPECT_GT(label->contentSize().width, 100);
    EXPECT_EQ(label->contentSize(), text);
    // The label starts at the left edge and is as wide as its text, even beyond the frame, which
    // is what there is to scroll. Only the height is centred.
    EXPECT_EQ(label->label()->frame(), pf::Rect(0, (30 - text.height) / 2, text.width, text.height));
    const pf::Rect before = label->label()->frame();
    label->setFrame(pf::Rect(0, 0, 0, 50));  // an empty frame leaves the parts where they were
    EXPECT_EQ(label->label()->frame(), before);
}

TEST_F(ImageLabelTest, ImageColumnIsFixedByTheFirstLayout) {
    auto label = std::make_shared<ImageLabel>(pf::Rect(0, 0, 200, 40));
    label->setImage(squareImage(24));
    // The column is the height less 2 above and below, 40 - 4 = 36. The 24-point image is centred
    // in it: x = 2 + 6 = 8. The text starts at 2 + 36 + 2 = 40 and keeps 2 free on the right, so
    // it is 158 wide.
    EXPECT_DOUBLE_EQ(label->imageSideLength(), 36);
    EXPECT_EQ(label->imageView()->frame(), pf::Rect(8, 8, 24, 24));
    EXPECT_EQ(label->scrollLabel()->frame(), pf::Rect(40, 2, 158, 36));
    label->setFrame(pf::Rect(0, 0, 300, 60));
    EXPECT_DOUBLE_EQ(label->imageSideLength(), 36);

    label->setImage(squareImage(72));  // larger than the column: scaled down, keeping its shape
    // The column is still 36 in the taller frame, so the image shrinks from 72 to 36 and y becomes
    // (60 - 36) / 2 = 12.
    EXPECT_EQ(label->imageView()->frame(), pf::Rect(2, 12, 36, 36));
    label->setFrame(pf::Rect(0, 0, 300, 0));
    EXPECT_EQ(label->imageView()->frame(), pf::Rect(2, 12, 36, 36));

    auto pathBar = std::make_shared<ImageLabel>(pf::Rect(0, 20, 375, 40));
    pathBar->setImage(pf::Image::named("icon_folder_log"));
    pathBar->setFont(pf::Font::systemFont(14));
    pathBar->setText("My Folder/Photos/2026/12");
    root->view()->addSubview(pathBar);
    EXPECT_FALSE(render("image_label").empty());
}

TEST_F(ImageLabelTest, Image2LabelSplitsTheTextAreaOnlyWithATitleAtTheNextLayout) {
    auto plain = std::make_shared<ImageLabel>(pf::Rect(0, 0, 200, 40));
    auto two = std::make_shared<qv::Image2Label>(pf::Rect(0, 0, 200, 40));
    EXPECT_EQ(two->scrollLabel()->frame(), plain->scrollLabel()->frame());
    two->setTitleText("Upload folder");
    // Setting the title moves nothing yet. Assigning the frame again, even with the same value,
    // runs the layout that shares the 36 points as 18 and 18.
    EXPECT_EQ(two->scrollLabel()->frame(), plain->scrollLabel()->frame());
    two->setFrame(pf::Rect(0, 0, 200, 40));
    EXPECT_EQ(two->titleLabel()->frame(), pf::Rect(40, 2, 158, 18));
    EXPECT_EQ(two->scrollLabel()->frame(), pf::Rect(40, 20, 158, 18));
}

TEST_F(ImageLabelTest, OptionLabelTogglesOnTapsAndTellsItsDelegateOfChanges) {
    auto watcher = std::make_shared<Watcher>();
    auto option = std::make_shared<qv::OptionLabel>(pf::Rect(20, 100, 300, 44));
    option->setDelegate(watcher);
    option->imageLabel()->setText("Keep the sign-in data");
    root->view()->addSubview(option);
    EXPECT_FALSE(option->selected());
    EXPECT_FALSE(option->imageNonSelected().isNull());

    ASSERT_TRUE(driver.tap(option->button())) << driver.lastError();
    EXPECT_TRUE(option->selected());
    EXPECT_EQ(option->imageLabel()->image().size(), option->imageSelected().size());
    option->setSelected(true);  // no change: nobody is told
    // Changes made in code are reported like taps, but only when the value really changes, so two
    // entries remain from three steps.
    option->setSelected(false);
    EXPECT_EQ(watcher->changes, (std::vector<bool>{true, false}));

    option->setButtonRightAfterFrameSet();
    // The second call must not add another button: the count stays at three subviews.
    option->setButtonRightAfterFrameSet();
    EXPECT_EQ(option->subviews().size(), 3u);
    // The side is the row's height less 8, 44 - 8 = 36, and the button sits at the right edge, 300
    // - 36 = 264.
    EXPECT_EQ(option->buttonRight()->frame(), pf::Rect(264, 4, 36, 36));
    ASSERT_TRUE(driver.tap(option->buttonRight())) << driver.lastError();
    EXPECT_EQ(watcher->rightTaps, 1);
    EXPECT_FALSE(render("option_label").empty());
}

}  // namespace
