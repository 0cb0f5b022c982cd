/*
 * Runs the whole page viewer inside a navigation controller and checks bar hiding, page tiling and
 * reuse, the image cache, the page picker and the frames on two screen heights. FrameTest::open
 * builds a fresh viewer over the Pages fake, which records each index it is asked for. Cache work
 * runs on background queues, so cache checks poll through cacheHolds, while bars and fades are
 * stepped with the test clock.
 */
#include "support/UiTest.h"

#include "viewer/ImageScrollView.h"
#include "viewer/ImageThumbView.h"
#include "viewer/ImageViewController.h"

#include "common/PickerDialogIOS7.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

namespace qv::test {
namespace {

// Pages of 300 × 424 points; asked from the main thread and the global queue.
class Pages : public ImageViewControllerDataSource {
public:
    explicit Pages(uint64_t count) : count_(count) {}
    uint64_t imageCountForImageViewController() override { return count_; }
    PageImage imageAtIndex(uint64_t index) override {
        std::lock_guard lock(mutex_);
        // The signed cast turns an index that wrapped around below zero back into -1, so a request
        // before the first page shows up plainly in the set.
        asked_.insert(static_cast<int64_t>(index));
        return PageImage::of(pf::Image::blank(300, 424));
    }
    std::optional<std::string> titleForImageAtIndex(uint64_t) override { return "Ten pages.pdf"; }
    std::set<int64_t> asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    uint64_t count_;
    std::mutex mutex_;
    std::set<int64_t> asked_;
};

class FrameTest : public qvtest::ScreenTest {
protected:
    void open(uint64_t count = 10) {
        pages = std::make_shared<Pages>(count);
        viewer = std::make_shared<ImageViewController>();
        navigation = std::make_shared<pf::NavigationController>(root);
        window->setRootViewController(navigation);
        driver.settle();
        (void)viewer->view();
        viewer->setDataSource(pages);
        navigation->pushViewController(viewer, false);
        driver.settle();
    }
    // Waits until the cache keys equal the expected set, and returns false if that has not
    // happened by the limit of 5. Both a missing and a surplus key keep it waiting, so it covers
    // loading as well as trimming.
    bool cacheHolds(const std::set<int64_t>& expected) {
        return pf::RunLoop::main()->runUntil(
            [&] {
                const auto keys = viewer->imageCache()->keys();
                return std::set<int64_t>(keys.begin(), keys.end()) == expected;
            },
            5, pf::RunLoop::VirtualTime::hold);
    }
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    void tapPage() { ASSERT_TRUE(driver.tapAt({187, 300})); }

    std::shared_ptr<Pages> pages;
    std::shared_ptr<ImageViewController> viewer;
    std::shared_ptr<pf::NavigationController> navigation;
};

TEST_F(FrameTest, BarsHideAfterFiveSecondsUnlessPinnedAndTapsWhileAnimatingDoNothing) {
    pf::Animation::setCompletionsTimed(true);
    open();
    EXPECT_EQ(viewer->navBarShowStatus(), ImageViewController::kBarsShown);
    driver.wait(4.99);
    EXPECT_EQ(viewer->navBarShowStatus(), ImageViewController::kBarsShown);
    driver.wait(0.01);
    EXPECT_EQ(viewer->navBarShowStatus(), ImageViewController::kBarsAnimating);
    tapPage();
    driver.wait(0.36);  // the single tap lands while the bars still move
    EXPECT_EQ(viewer->navBarShowStatus(), ImageViewController::kBarsAnimating);
    driver.wait(0.2);
    EXPECT_EQ(viewer->navBarShowStatus(), ImageViewController::kBarsHidden);
    tapPage();
    // The first 0.35 s passes before the tap counts as a single one, the second lets the bars
    // finish coming in.
    driver.wait(0.35 + 0.35);
    EXPECT_EQ(viewer->navBarShowStatus(), ImageViewController::kBarsShown) << "a tap brings them back";

    ASSERT_TRUE(driver.tap(ImageViewController::kFixLabel));
    driver.wait(30);
    EXPECT_EQ(viewer->navBarShowStatus(), ImageViewController::kBarsShown) << "pinned";
    // This second tap releases the pin, so the bars staying up afterwards is due to goToPage
    // alone.
    ASSERT_TRUE(driver.tap(ImageViewController::kFixLabel));
    viewer->goToPage();
    driver.wait(30);
    EXPECT_EQ(viewer->navBarShowStatus(), ImageViewController::kBarsShown) << "the picker's move keeps them";
}

TEST_F(FrameTest, PagesAreTiledRecycledAndCachedAroundTheCurrentPage) {
    open();
    ASSERT_TRUE(cacheHolds({0, 1})) << "page 0 and the page after it, loaded ahead";
    viewer->pageCacheQueue()->sync([] {});  // the opening's trim has run: it cannot undo what follows
    // All ten keys are present beforehand, so the expected set can only come from removing pages
    // more than two away from page 3.
    for (int64_t i = 0; i < 10; ++i) viewer->imageCache()->cacheImage(pf::Image::blank(1, 1), i);
    (void)viewer->imageAtIndex(3);
    EXPECT_TRUE(cacheHolds({1, 2, 3, 4, 5})) << "the trim for page 3 keeps 1–5";

    const double width = viewer->pagingScrollView()->bounds().width();
    // Halfway between two pages, the right half of page 2 and the left half of page 3 are both on
    // screen, so each needs a view.
    viewer->pagingScrollView()->setContentOffset({2.5 * width, 0});
    ASSERT_EQ(viewer->visiblePages().size(), 2u);
    viewer->pagingScrollView()->setContentOffset({3 * width, 0});
    driver.settle();
    ASSERT_EQ(viewer->visiblePages().size(), 1u);
    EXPECT_EQ((*viewer->visiblePages().begin())->index(), 3u);
    EXPECT_EQ(viewer->recycledPages().size(), 1u) << "page 2's view waits for reuse";
    // Each page slot is as wide as the scroll view, and the page sits in it with 10 points free on
    // either side.
    EXPECT_EQ(viewer->frameForPageAtIndex(3), (pf::Rect{3 * width + 10, 0, width - 20, viewer->pagingScrollView()->bounds().height()}));
}

TEST_F(FrameTest, NeighboursOutsideTheDocumentCacheNothing) {
    open(3);
    (void)viewer->imageAtIndex(0);
    (void)viewer->imageAtIndex(2);
    EXPECT_TRUE(cacheHolds({0, 1, 2}));
    // Read only once all three pages are cached, so the neighbour loads for pages 0 and 2 have had
    // their chance to ask.
    const auto asked = pages->asked();
    EXPECT_EQ(asked, (std::set<int64_t>{0, 1, 2})) << "never -1 or 3";
}

TEST_F(FrameTest, APageViewInACrossFadeStaysVisibleAndThePickersCancelKeepsThePage) {
    pf::Animation::setCompletionsTimed(true);
    open();
    auto fading = *viewer->visiblePages().begin();
    fading->displayImage(PageImage::none(), {}, 0);
    fading->displayImage(PageImage::of(pf::Image::blank(50, 50)), {}, 0);
    ASSERT_TRUE(fading->nonreusable());
    viewer->pagingScrollView()->setContentOffset({5 * viewer->pagingScrollView()->bounds().width(), 0});
    EXPECT_TRUE(viewer->visiblePages().contains(fading)) << "not recycled during its cross-fade";
    driver.wait(0.35);
    // The end of the fade makes the view reusable; this tiling pass then takes it out of the
    // visible set.
    viewer->tilePages();
    EXPECT_FALSE(viewer->visiblePages().contains(fading));

    viewer->gotoPageAtIndex(2, false);
    viewer->goToPage();
    driver.settle();
    ASSERT_TRUE(viewer->pickerDialog());
    viewer->plovikdialogButtonTouchUpInside(*viewer->pickerDialog(), 1);  // Cancel
    // The wait gives a delayed page move time to happen, so an unchanged index shows that Cancel
    // started none.
    driver.wait(2);
    EXPECT_EQ(viewer->currentPageIndex(), 2);
    EXPECT_FALSE(viewer->pickerDialog());
}

TEST_F(FrameTest, FramesOnOrdinaryAndTallScreens) {
    struct Case {
        double height;
        pf::Rect paging;
        double barTop;
    };
    // The paging view is 375 + 2 × 10 = 395 wide and starts at -10, so page 1 begins at 395 + 10 =
    // 405. On the 667 screen it starts at 20 and is 647 high; on the 812 screen it covers the full
    // height, while the bar starts at 44 and the strip ends at 812 - 34 = 778.
    for (const Case& c : {Case{667, {-10, 20, 395, 647}, 20}, Case{812, {-10, 0, 395, 812}, 44}}) {
        // The size is set before open, so the new viewer is laid out for this screen from the
        // start.
        pf::Screen::main().setPortraitSize({375, c.height});
        open();
        EXPECT_EQ(viewer->pagingScrollView()->frame(), c.paging) << c.height;
        EXPECT_EQ(viewer->frameForPageAtIndex(1), (pf::Rect{395 + 10, 0, 375, c.paging.height()})) << c.height;
        EXPECT_EQ(viewer->navigationBar()->frame().minY(), c.barTop) << c.height;
        ASSERT_TRUE(viewer->imageThumbView());
        EXPECT_EQ(viewer->imageThumbView()->frame().maxY(), c.height == 812 ? 812 - 34 : 667) << c.height;
    }
}

}  // namespace
}  // namespace qv::test
