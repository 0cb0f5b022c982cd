/*
 * Checks the busy box, whose width follows its title, and a see-through layer that can block
 * touches. Setting the text refits the label, the box and the progress bar together, so the
 * measured label width is the base for the other expected numbers. The layer test places a button
 * under the layer and counts the taps that reach it.
 */
#include "ToolkitTest.h"

#include "common/QVActivityLabel.h"
#include "common/UITouchesImageView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

#include <gtest/gtest.h>

namespace {

using qv::QVActivityLabel;

using ActivityLabelTest = qvtest::ToolkitTest;

TEST_F(ActivityLabelTest, BoxGrowsWithItsTitleOnAPhone) {
    auto box = QVActivityLabel::initNewQVActivityLabel();
    EXPECT_EQ(box->frame(), pf::Rect(0, 0, 160, 60));
    EXPECT_TRUE(box->activityIndicator()->isAnimating());
    EXPECT_EQ(box->activityIndicator()->frame(), pf::Rect(4, 20, 40, 40));
    EXPECT_DOUBLE_EQ(box->progressView()->frame().width(), 150);

    box->setText("Downloading");
    const double fitted = box->labTitle()->frame().width();
    EXPECT_EQ(box->labTitle()->frame(), pf::Rect(46, 15, fitted, 40));
    // The box adds 56 to the text: 46 to the left of it and 10 to the right. The bar keeps 5 free
    // at both ends, hence the text plus 46.
    EXPECT_EQ(box->frame(), pf::Rect(0, 0, fitted + 56, 60));
    EXPECT_EQ(box->progressView()->frame().minX(), 5);
    EXPECT_DOUBLE_EQ(box->progressView()->frame().width(), fitted + 46);
    box->setText("");
    EXPECT_DOUBLE_EQ(box->frame().width(), 56);

    // The text is set before the box is centred because it decides the width.
    box->setText("Downloading");
    box->setCenter(root->view()->center());
    box->setProgress(0.4f);
    root->view()->addSubview(box);
    EXPECT_FALSE(render("activity_label").empty());
}

TEST_F(ActivityLabelTest, ProgressHoldsZeroToOne) {
    auto box = QVActivityLabel::initNewQVActivityLabel();
    // A negative value is held at 0 and not refused.
    box->setProgress(-1);
    EXPECT_FLOAT_EQ(box->progress(), 0);
    box->setProgress(0.5f);
    EXPECT_FLOAT_EQ(box->progress(), 0.5f);
}

TEST_F(ActivityLabelTest, TouchLayerSwallowsTouchesOnlyWhenSwitchedOn) {
    int taps = 0;
    auto below = std::make_shared<pf::Button>(pf::ButtonType::System, pf::Rect(100, 300, 175, 44));
    below->setTitle("Below");
    below->addTarget(pf::ControlEventTouchUpInside, [&](pf::Control&) { ++taps; });
    root->view()->addSubview(below);
    auto layer = std::make_shared<qv::UITouchesImageView>(root->view()->bounds());
    layer->setBackgroundColor(pf::Color(0, 0, 0, 0.5));
    root->view()->addSubview(layer);

    // The point lies inside the button, which spans x 100 to 275 and y 300 to 344, and the layer
    // added later covers it.
    ASSERT_TRUE(driver.tapAt({180, 320}));  // touches off (an image view's default): they pass
    EXPECT_EQ(taps, 1);
    layer->setUserInteractionEnabled(true);
    // The tap still counts as delivered, but the layer takes it, so the button's count does not
    // move.
    ASSERT_TRUE(driver.tapAt({180, 320}));
    EXPECT_EQ(taps, 1);
}

}  // namespace
