/*
 * Checks the ready-made controls: button and label styles, the segmented control, the ruled panel
 * and a few view helpers. The tests mostly build a control through its factory, change it, and
 * read back frames, colours or subviews. Touches and rendering need the control to be in the
 * window first, which is why some are added to the root view. The screen's appearance also
 * matters, because layer colours are fixed at the moment a button is created.
 */
#include "ToolkitTest.h"

#include "common/QVBackView.h"
#include "common/QVButton.h"
#include "common/QVLabel.h"
#include "common/QVSegmentedControl.h"
#include "common/QVTableView.h"
#include "common/QVViewUtils.h"
#include "common/TextFieldCannotLongTouch.h"

#include "platform/ui/SearchBar.h"

#include <gtest/gtest.h>

namespace {

using qv::QVBackView;
using qv::QVButton;
using qv::QVSegmentedControl;

using StandardControlsTest = qvtest::ToolkitTest;

TEST_F(StandardControlsTest, ButtonStylesAndWhichColoursFollowTheAppearance) {
    auto plain = QVButton::createNewQVButtonDefault();
    EXPECT_EQ(plain->buttonType(), pf::ButtonType::System);
    EXPECT_EQ(plain->frame(), pf::Rect(0, 0, 200, 40));
    EXPECT_EQ(plain->titleColorForState(pf::ControlStateNormal), pf::Color::fromRgb255(0, 140, 255));
    EXPECT_FALSE(plain->titleColorForState(pf::ControlStateNormal)->dark.has_value());  // the same blue in dark
    EXPECT_DOUBLE_EQ(plain->layer().cornerRadius(), 5);
    EXPECT_DOUBLE_EQ(plain->layer().borderWidth(), 1);

    auto black = QVButton::createNewQVButtonBlack();
    // The title keeps a dynamic colour that is resolved when it is used, unlike the border below,
    // which holds one plain colour.
    const pf::Color title = *black->titleColorForState(pf::ControlStateNormal);
    EXPECT_EQ(title.resolved(pf::Appearance::Dark), (pf::Rgba{1, 1, 1, 1}));
    EXPECT_EQ(black->layer().borderColor(), pf::Color(0, 0, 0));  // taken in the light appearance, kept
    pf::Screen::main().setAppearance(pf::Appearance::Dark);
    // A new button is needed to see the dark border, since the one made earlier keeps its black.
    EXPECT_EQ(QVButton::createNewQVButtonBlack()->layer().borderColor(), pf::Color(1, 1, 1));
    EXPECT_EQ(QVButton::createNewQVButtonRed()->titleColorForState(pf::ControlStateDisabled), pf::Color(0.5, 0.5, 0.5));

    auto tab = QVButton::createNewQVButtonPageSelect();
    EXPECT_EQ(tab->buttonType(), pf::ButtonType::Custom);
    EXPECT_FALSE(tab->backgroundImageForState(pf::ControlStateDisabled).isNull());
    // The 19 points at the left and right ends stay unstretched, so one image fits tabs of
    // different widths.
    EXPECT_EQ(tab->backgroundImageForState(pf::ControlStateDisabled).capInsets(), (pf::EdgeInsets{0, 19, 0, 19}));
    EXPECT_EQ(tab->titleColorForState(pf::ControlStateDisabled), pf::Color::white());
}

TEST_F(StandardControlsTest, LabelsFitTheirBoundsToTheTextAndKeepTheirCentre) {
    auto label = qv::QVLabel::createNewQVLabelGraySmall();
    EXPECT_EQ(label->font(), pf::Font::systemFont(14));
    EXPECT_EQ(label->numberOfLines(), 0);
    label->setText("A caption long enough to need a second line at this width");
    label->setCenter({100, 50});
    label->setDefaultBoundAfterTextSet(200);
    // Measures with the label's own font and line break mode, so the expected height follows the
    // fonts in use and not a fixed number.
    const pf::Size measured = qv::QVViewUtils::exeTextHeight(label->text(), 200, label->font(), label->lineBreakMode());
    // Makes sure that the text really wraps. On a single line the checks below would prove less.
    EXPECT_GT(measured.height, pf::Font::systemFont(14).lineHeight());
    // The width stays as given, and the height gets 12 points on top of the measured text.
    EXPECT_EQ(label->bounds().size, (pf::Size{200, measured.height + 12}));
    EXPECT_EQ(label->center(), (pf::Point{100, 50}));
    EXPECT_DOUBLE_EQ(label->textHeight(), measured.height);
    label->setText("Short");
    label->setMinBoundAfterTextSet(200);
    // This variant takes 200 as a limit and shrinks to the short text, where the default one would
    // keep the full width.
    EXPECT_LT(label->bounds().width(), 200);

    auto big = qv::QVLabel::createNewQVLabelBlackBig();
    EXPECT_EQ(big->font(), pf::Font::systemFont(17));
    big->setFrame(pf::Rect(0, 30, 10, 20));
    // The upper view's bottom edge plus the gap: 30 + 20 + 8 = 58.
    EXPECT_DOUBLE_EQ(qv::QVViewUtils::exeFrameYFromUpView(*big, 8), 58);
}

TEST_F(StandardControlsTest, TwoSegmentControlSpeaksZeroAndTwo) {
    // With two segments the control uses the values 0 and 2, while the platform underneath counts
    // 0 and 1. The value 1 is also accepted and means the second segment.
    auto two = std::make_shared<QVSegmentedControl>(std::vector<std::string>{"Me", "Company"});
    two->setFrame(pf::Rect(10, 100, 200, 35));
    root->view()->addSubview(two);
    int changes = 0;
    two->addTarget(pf::ControlEventValueChanged, [&](pf::Control&) { ++changes; });

    struct Case { int64_t set; int64_t platform; int64_t reads; };
    for (const Case& c : {Case{2, 1, 2}, Case{1, 1, 2}, Case{0, 0, 0}}) {
        changes = 0;
        two->setSelectedSegmentIndex(c.set);
        // The qualified call goes past the control's own override and reads the platform's index.
        EXPECT_EQ(two->pf::SegmentedControl::selectedSegmentIndex(), c.platform);
        EXPECT_EQ(two->selectedSegmentIndex(), c.reads);
        // Setting the value in code sends one change event, even in the second case, where the
        // platform index is already 1.
        EXPECT_EQ(changes, 1);
    }
    changes = 0;
    // The loop ended with 0 selected, so this tap repeats the current choice.
    ASSERT_TRUE(driver.tapSegment(two, 0));  // already selected: the control sends it
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(driver.tapSegment(two, 1));  // another one: the platform sends it
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(two->oldSelectedSegmentIndex(), 0);  // read before the touch ended

    // With three segments nothing is translated: the middle one reads as 1.
    QVSegmentedControl three({"Me", "Department", "Company"});
    three.setSelectedSegmentIndex(1);
    EXPECT_EQ(three.selectedSegmentIndex(), 1);
}

TEST_F(StandardControlsTest, RuledPanelPlacesItsLinesEvenly) {
    // A panel needs at least one row, so callers have to expect null for zero and below.
    EXPECT_EQ(QVBackView::createNewQVBackView(0), nullptr);
    EXPECT_EQ(QVBackView::createNewQVBackView(-1), nullptr);
    auto one = QVBackView::createNewQVBackView(1);
    one->setFrame(pf::Rect(0, 0, 320, 41));
    // One row has two lines, above and below it. In general there is one line more than there are
    // rows.
    ASSERT_EQ(one->subviews().size(), 2u);
    EXPECT_EQ(one->viewWithTag(5001)->frame(), pf::Rect(0, 40, 320, 1));

    auto panel = QVBackView::createNewQVBackView(3);
    panel->setFrame(pf::Rect(0, 60, 320, 121));
    std::vector<double> ys;
    for (const auto& line : panel->subviews()) ys.push_back(line->frame().minY());
    // The last line is one point high and lies inside the frame, so the spacing is (121 - 1) / 3 =
    // 40.
    EXPECT_EQ(ys, (std::vector<double>{0, 40, 80, 120}));

    panel->changeNumber(2);
    // Going from three rows to two takes away the line with the highest tag, and going back
    // creates it again.
    EXPECT_EQ(panel->viewWithTag(5003), nullptr);
    EXPECT_EQ(panel->subviews().size(), 3u);
    panel->changeNumber(3);
    EXPECT_NE(panel->viewWithTag(5003), nullptr);
    // The current number and zero are both ignored, so the panel keeps its three rows and four
    // lines.
    for (int64_t same : {3, 0}) {
        panel->changeNumber(same);
        EXPECT_EQ(panel->lineNumber(), 3);
        EXPECT_EQ(panel->subviews().size(), 4u);
    }
    root->view()->addSubview(panel);
    EXPECT_FALSE(render("ruled_panel").empty());
}

TEST_F(StandardControlsTest, SmallHelpers) {
    qv::TextFieldCannotLongTouch field;
    for (const char* action : {"copy:", "paste:", "select:"}) EXPECT_FALSE(field.canPerformAction(action, nullptr));
    EXPECT_EQ(qv::QVTableView::createNewQVTableViewDefault()->style(), pf::TableViewStyle::Plain);

    pf::SearchBar bare;
    // Loops over a copy of the list, because removing a view changes the search bar's own list.
    for (const auto& part : std::vector<std::shared_ptr<pf::View>>(bare.subviews())) part->removeFromSuperview();
    qv::QVViewUtils::enableUISearchBarCancelButton(bare);  // nothing inside: nothing happens
    EXPECT_TRUE(bare.subviews().empty());
}

}  // namespace
