/*
 * Covers the scrolling tab strip, the view that widens its touch area, and the bottom row buttons.
 * For the strip, setTabItems and setSelectedTabIndex just store values, and refreshView then
 * brings the buttons in line with them. A tap takes the direct way: it selects the tab, updates
 * the buttons and tells the delegate. The overflow arrows are worked out separately, by
 * reSetOverFlowView when the strip has been scrolled.
 */
#include "ToolkitTest.h"

#include "common/CommonBottomButton.h"
#include "common/PageSelectScrollView.h"
#include "common/QVButton.h"
#include "common/ZorScrollViewEnhancer.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

namespace {

using qv::PageSelectScrollView;

// Notes which tab is selected at the moment of each call, which shows whether the strip changed
// its selection before telling the delegate.
class PageWatcher : public qv::PageSelectScrollViewDelegate {
public:
    // Refers to the fixture's pointer variable, because the watcher exists before the first strip
    // does.
    explicit PageWatcher(PageSelectScrollView*& strip) : strip_(strip) {}
    void pageSelectScrollViewClicked() override { seen.push_back(strip_->selectedTabIndex()); }
    std::vector<int64_t> seen;

private:
    PageSelectScrollView*& strip_;
};

// A scroll view that counts the touches it ends.
class CountingScrollView : public pf::ScrollView {
public:
    using pf::ScrollView::ScrollView;
    // Does not pass the touches on to the base class, since counting them is enough here.
    void touchesEnded(const pf::Touches&) override { ++touches; }
    int touches = 0;
};

class TabStripTest : public qvtest::ToolkitTest {
protected:
    // Titles count from 1 and indexes from 0, so the tab titled "3" has index 2. The strip comes
    // back without a refresh, so tests call refreshView before they look at its tabs.
    std::shared_ptr<PageSelectScrollView> makeStrip(size_t tabs) {
        auto strip = std::make_shared<PageSelectScrollView>(pf::Rect(0, 400, 320, 40));
        std::vector<std::string> titles;
        for (size_t i = 1; i <= tabs; ++i) titles.push_back(std::to_string(i));
        strip->setTabItems(titles);
        // Must be set before a tap arrives, as the watcher reads the strip through it. After a
        // second call the watcher follows the newer strip.
        stripPointer = strip.get();
        strip->setDelegatePageSelectScrollView(watcher);
        root->view()->addSubview(strip);
        return strip;
    }
    std::vector<std::shared_ptr<qv::QVButton>> tabsOf(const PageSelectScrollView& strip) {
        std::vector<std::shared_ptr<qv::QVButton>> tabs;
        // The scroll view may hold other views too, so the cast picks out just the buttons, in
        // subview order.
        for (const auto& view : strip.scrollView()->subviews()) {
            if (auto tab = std::dynamic_pointer_cast<qv::QVButton>(view)) tabs.push_back(tab);
        }
        return tabs;
    }
    PageSelectScrollView* stripPointer = nullptr;
    std::shared_ptr<PageWatcher> watcher = std::make_shared<PageWatcher>(stripPointer);
};

TEST_F(TabStripTest, ArrowsShowWhereMoreTabsLie) {
    auto strip = makeStrip(10);
    strip->refreshView();
    // Ten tabs of 64 points plus 20 points of margin: 10 * 64 + 20 = 660.
    EXPECT_EQ(strip->scrollView()->contentSize(), (pf::Size{660, 40}));
    const auto tabs = tabsOf(*strip);
    ASSERT_EQ(tabs.size(), 10u);
    // The first tab starts 10 points in, so the fourth lies at 64 * 3 + 10 = 202.
    EXPECT_EQ(tabs[3]->frame(), pf::Rect(64 * 3 + 10, 0, 64, 40));
    EXPECT_FALSE(tabs[0]->isEnabled());
    EXPECT_FALSE(strip->overFlowLeftView()->isHidden() && strip->overFlowRightView()->isHidden());
    EXPECT_TRUE(strip->overFlowLeftView()->isHidden());
    EXPECT_FALSE(strip->overFlowRightView()->isHidden());
    EXPECT_FALSE(render("tab_strip").empty());

    // The far end of the strip: 660 points of content less the visible 320 leave 340.
    strip->scrollView()->setContentOffset({340, 0});
    EXPECT_FALSE(strip->overFlowRightView()->isHidden());  // not while scrolling
    // The arrows are brought up to date by this call, not by the change of offset.
    strip->reSetOverFlowView();
    EXPECT_FALSE(strip->overFlowLeftView()->isHidden());
    EXPECT_TRUE(strip->overFlowRightView()->isHidden());

    // Three tabs take 192 points and fit into 320, so neither arrow has anything to point at.
    auto few = makeStrip(3);
    few->refreshView();
    EXPECT_TRUE(few->overFlowLeftView()->isHidden());
    EXPECT_TRUE(few->overFlowRightView()->isHidden());
}

TEST_F(TabStripTest, ATapSelectsTheTabBeforeTheDelegateHearsAndTheSelectedOneIgnoresTaps) {
    auto strip = makeStrip(4);
    strip->refreshView();
    ASSERT_TRUE(driver.tap("3")) << driver.lastError();
    // Already holds the new index 2, so the selection was changed before the delegate was called.
    EXPECT_EQ(watcher->seen, (std::vector<int64_t>{2}));
    const auto tabs = tabsOf(*strip);
    EXPECT_TRUE(tabs[0]->isEnabled());
    EXPECT_FALSE(tabs[2]->isEnabled());
    EXPECT_FALSE(driver.tap("3"));  // the selected look is a disabled button
    EXPECT_EQ(watcher->seen.size(), 1u);

    strip->setSelectedTabIndex(1);
    EXPECT_FALSE(tabs[2]->isEnabled());  // nothing changes until the strip is refreshed
    strip->refreshView();
    // Fetches the tabs again after the refresh instead of relying on the buttons collected
    // earlier.
    EXPECT_FALSE(tabsOf(*strip)[1]->isEnabled());
    EXPECT_TRUE(tabsOf(*strip)[2]->isEnabled());

    strip->setTabItems({});
    strip->refreshView();
    EXPECT_TRUE(strip->scrollView()->subviews().empty());
    // An empty strip still has a content width of 128, not 0.
    EXPECT_EQ(strip->scrollView()->contentSize(), (pf::Size{128, 40}));
}

TEST_F(TabStripTest, EnhancerHandsTouchesInsideItToItsScrollView) {
    // Covers x from 100 to 220, while the enhancer around it spans the full 320. The strips to its
    // left and right are the extra touch area.
    auto strip = std::make_shared<CountingScrollView>(pf::Rect(100, 0, 120, 68));
    auto enhancer = std::make_shared<qv::ZorScrollViewEnhancer>(pf::Rect(0, 100, 320, 68));
    enhancer->addSubview(strip);
    enhancer->setScrollView(strip);
    root->view()->addSubview(enhancer);
    // x = 20 is left of the scroll view, and y = 130 lies within the enhancer's 100 to 168, so the
    // touch can reach the scroll view just by being handed on.
    ASSERT_TRUE(driver.tapAt({20, 130}));  // inside the enhancer, outside the strip's frame
    EXPECT_EQ(strip->touches, 1);
    // The point is in the enhancer's own coordinates, where the height ends at 68, so y = 200 is
    // outside and nothing is hit.
    EXPECT_EQ(enhancer->hitTest({20, 200}), nullptr);
}

TEST_F(TabStripTest, BottomButtonsArePlacedByTheirPositionInTheRow) {
    struct Case { int64_t total, position; pf::Rect frame; };
    const pf::Rect given(5, 6, 70, 50);
    // A position is not a plain index from the left: 3 of 4 lands at x = 80, the second quarter,
    // and 2 of 2 takes the right half. For 1 of 2 the given frame is kept unchanged. In the placed
    // cases y comes from the second argument and the height is 60.
    for (const Case& c : {Case{3, 1, pf::Rect(107, 130, 106, 60)}, Case{2, 2, pf::Rect(160, 130, 160, 60)},
                          Case{4, 3, pf::Rect(80, 130, 79, 60)}, Case{2, 1, given}}) {
        qv::CommonBottomButton button(given, 130, c.total, c.position, pf::Image(), "x");
        EXPECT_EQ(button.frame(), c.frame) << c.total << "/" << c.position;
    }
    auto button = std::make_shared<qv::CommonBottomButton>(given, 66, 2, 0, pf::Image::named("icon"), "Calendar");
    // The button is 159 wide here, half of 320 less one point, and the 36 point icon is centred in
    // it at x = 61.5.
    EXPECT_EQ(button->buttonImage()->frame(), pf::Rect((159 - 36) / 2.0, 2, 36, 36));
    // Starts 4 points below the icon, which ends at 2 + 36 = 38.
    EXPECT_EQ(button->buttonLabel()->frame(), pf::Rect(0, 42, 159, 20));
    // The view with icon and text must let touches through, or the button beneath it would not get
    // them.
    EXPECT_FALSE(button->buttonView()->isUserInteractionEnabled());
    button->setEnabled(false);
    // Disabling dims the icon and greys the text, and enabling again has to undo both.
    EXPECT_DOUBLE_EQ(button->buttonImage()->alpha(), 0.8);
    EXPECT_EQ(button->buttonLabel()->textColor(), pf::Color(0.5, 0.5, 0.5));
    button->setEnabled(true);
    EXPECT_DOUBLE_EQ(button->buttonImage()->alpha(), 1);
    EXPECT_EQ(button->buttonLabel()->textColor(), pf::Color::black());
    button->setTitle("Memo");
    EXPECT_EQ(button->getTitle(), "Memo");
}

}  // namespace
