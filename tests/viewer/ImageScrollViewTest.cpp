/*
 * Drives a zoomable page view with simulated taps and a test clock, and checks its scales,
 * gestures, opening zoom, error states and cross-fade. The fixture puts one ImageScrollView on
 * screen and wires it to two fakes: Taps stores the reported taps as text with their times, and
 * FullPages supplies the full-quality image and the current page index. Tests set fields of these
 * fakes, call displayImage, move the clock with driver.wait, then read the page or the recorded
 * taps. The scale table test works without the fixture, on bare views.
 */
#include "support/UiTest.h"

#include "viewer/ImageScrollView.h"

#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

class Taps : public ImageScrollViewActionDelegate {
public:
    void viewGotSingleTapAtPoint(ImageScrollView&, pf::Point p) override { note("single", p); }
    void viewGotDoubleTapAtPoint(ImageScrollView&, pf::Point p) override { note("double", p); }
    void viewGotTwoFingerTapAtPoint(ImageScrollView&, pf::Point p) override { note("two", p); }
    bool isMoving() const override { return moving; }
    std::vector<std::string> taps;
    std::vector<double> times;
    bool moving = false;

private:
    void note(const char* what, pf::Point p) {
        taps.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
        times.push_back(pf::Clock::currentTime());
    }
};

class FullPages : public FullImageDataSource {
public:
    int64_t viewerCurrentPageIndex() const override { return current; }
    // Ignores the index and returns what full holds at the time of the call, so a test can swap
    // the image before it opens a page.
    PageImage fullIamgeAtIndex(ImageScrollView&, uint64_t) override { return PageImage::of(full); }
    int64_t current = 0;
    pf::Image full = pf::Image::blank(1000, 1400);
};

class PageViewTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        page = ImageScrollView::make({0, 0, 320, 480});
        page->setActionDelegate(taps);
        page->setFullImageDataSource(source);
        root->view()->addSubview(page);
        driver.settle();
    }
    // Opens a blank image as page 0 and lets pending work settle. The index matters for the full
    // image, which is fetched only while source->current still equals it.
    void show(pf::Size size, ImageScrollView::ZoomInfo zoom = {}) {
        page->displayImage(PageImage::of(pf::Image::blank(static_cast<int>(size.width), static_cast<int>(size.height))),
                           zoom, 0);
        driver.settle();
    }
    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
    std::shared_ptr<FullPages> source = std::make_shared<FullPages>();
    std::shared_ptr<ImageScrollView> page;
};

TEST(PageViewScales, NamedScalesAndZoomLimitsFromImageAndBounds) {
    struct Case {
        pf::Size image, bounds;
        std::vector<std::pair<std::string, float>> expected;
        double minimumZoom, maximumZoom;
    };
    // For 1000 × 1400 in 320 × 480, the width gives 320 / 1000 = 0.32 and the height 480 / 1400 =
    // 0.342857; the smaller fits the whole image. midScale is the geometric mean of the limits,
    // √(0.32 × 2.0) = 0.8. The 200 × 300 image is smaller than the view, so fitting enlarges it to
    // 1.6; its minimum stays at 1.0 and its maximum is 2 × 1.6 = 3.2.
    const std::vector<Case> cases = {
        {{1000, 1400}, {320, 480},
         {{"allFitScale", 0.32F}, {"hFitScale", 0.32F}, {"vFitScale", 0.342857F}, {"acturalSizeScale", 1.0F},
          {"minScale", 0.32F}, {"maxScale", 2.0F}, {"midScale", 0.8F}},
         0.32, 2.0},
        {{200, 300}, {320, 480},
         {{"allFitScale", 1.6F}, {"hFitScale", 1.6F}, {"vFitScale", 1.6F}, {"acturalSizeScale", 1.0F},
          {"minScale", 1.0F}, {"maxScale", 3.2F}, {"midScale", 1.788854F}},
         1.0, 3.2},
        {{1240, 1754}, {375, 667}, {{"allFitScale", 0.302419F}}, 0.3024, 2.0},
    };
    for (const Case& c : cases) {
        ImageScrollView page({0, 0, c.bounds.width, c.bounds.height});
        page.configureForImageSize(c.image, c.bounds);
        for (const auto& [name, value] : c.expected) {
            ASSERT_TRUE(page.scale(name)) << name;
            EXPECT_NEAR(*page.scale(name), value, 1e-5) << name << " of " << c.image.width << "×" << c.image.height;
        }
        // The limits are cut to four decimals: in the third case allFitScale is 375 / 1240 =
        // 0.302419, yet the minimum zoom is 0.3024. The tolerance of 1e-6 is tight enough to tell
        // them apart.
        EXPECT_NEAR(page.minimumZoomScale(), c.minimumZoom, 1e-6) << c.image.width;
        EXPECT_NEAR(page.maximumZoomScale(), c.maximumZoom, 1e-6) << c.image.width;
    }
    ImageScrollView page({0, 0, 320, 480});
    page.configureForImageSize({1000, 1400}, {320, 480});
    EXPECT_EQ(page.scaleNameFromZoomScale(0.32F), "allFitScale") << "several names match: the first in order";
    // No named scale equals 0.734, so the number itself, with six decimals, becomes the name; zoom
    // info can carry this form as its scaleName.
    EXPECT_EQ(page.scaleNameFromZoomScale(0.734F), "0.734000");
}

TEST_F(PageViewTest, DoubleTapsStepUpAndTwoFingerTapsDownAroundTheTapPoint) {
    show({1000, 1400});
    ASSERT_NEAR(page->zoomScale(), 0.32, 1e-6);
    // Each double tap goes to the next larger distinct scale and wraps from 2.0 back to 0.32.
    // Names that share a value count as one step.
    for (const double expected : {0.342857, 0.8, 1.0, 2.0, 0.32}) {
        ASSERT_TRUE(driver.doubleTapAt({100, 120}));
        EXPECT_NEAR(page->zoomScale(), expected, 1e-5);
    }
    // Each call reopens the page at 0.32 and takes the same two steps, so the two offsets differ
    // only through the last tap point. EXPECT is used because ASSERT returns without a value,
    // which a lambda returning a point cannot do.
    const auto offsetAfterTapAt = [&](pf::Point point) {
        show({1000, 1400});
        EXPECT_TRUE(driver.doubleTapAt({160, 240}));
        EXPECT_TRUE(driver.doubleTapAt({160, 240}));  // 0.8, about the middle
        EXPECT_TRUE(driver.doubleTapAt(point));       // 1.0
        return page->contentOffset();
    };
    const pf::Point topLeft = offsetAfterTapAt({10, 10});
    const pf::Point bottomRight = offsetAfterTapAt({310, 470});
    EXPECT_GT(bottomRight.x, topLeft.x + 100) << "zoomed about the tap point";
    EXPECT_GT(bottomRight.y, topLeft.y + 100);
    show({1000, 1400});
    for (const double expected : {2.0, 1.0, 0.8, 0.342857, 0.32}) {
        ASSERT_TRUE(driver.multiFingerTap({{100, 100}, {200, 300}}));
        EXPECT_NEAR(page->zoomScale(), expected, 1e-5);
    }
    EXPECT_EQ(taps->taps.back(), "two 150,200") << "around the midpoint";
    EXPECT_TRUE(page->zoomInfo().count("scaleName")) << "each zoom is recorded";
}

TEST_F(PageViewTest, TapsAreToldApartByTimingAndFingers) {
    show({1000, 1400});
    const double start = clock_->now();
    ASSERT_TRUE(driver.tapAt({50, 60}));
    driver.wait(0.34);
    EXPECT_TRUE(taps->taps.empty()) << "a single tap waits 0.35 s";
    driver.wait(0.01);
    ASSERT_EQ(taps->taps, (std::vector<std::string>{"single 50,60"}));
    EXPECT_NEAR(taps->times.back() - start, 0.35, 1e-6);

    taps->taps.clear();
    ASSERT_TRUE(driver.doubleTapAt({50, 60}));
    driver.wait(1);
    EXPECT_EQ(taps->taps, (std::vector<std::string>{"double 50,60"})) << "the second tap cancelled the single one";

    taps->taps.clear();
    ASSERT_TRUE(driver.multiFingerTap({{100, 100}, {200, 100}}, true));
    EXPECT_EQ(taps->taps, (std::vector<std::string>{"two 150,100"})) << "lifted one after the other";
    // The list is not cleared from here on, so its size must stay at 1 through both three-finger
    // taps, lifted together and one by one.
    ASSERT_TRUE(driver.multiFingerTap({{100, 100}, {200, 100}, {150, 300}}));
    ASSERT_TRUE(driver.multiFingerTap({{100, 100}, {200, 100}, {150, 300}}, true));
    driver.wait(1);
    EXPECT_EQ(taps->taps.size(), 1u) << "a third finger rules the two-finger tap out";
    ASSERT_TRUE(driver.multiFingerTap({{10, 10}, {30, 10}}));
    EXPECT_EQ(taps->taps.size(), 2u) << "and the state is back once all fingers are up";
}

TEST_F(PageViewTest, ZoomInfoDecidesHowThePageOpens) {
    show({1000, 1400});
    EXPECT_NEAR(page->zoomScale(), page->minimumZoomScale(), 1e-9) << "empty zoom info: the minimum";
    EXPECT_EQ(page->contentOffset(), (pf::Point{0, 0}));

    source->current = 0;
    source->full = pf::Image::blank(2000, 2800);
    show({1000, 1400}, {{"scaleName", "maxScale"}, {"contentOffset", "{5000, 5000}"}});
    EXPECT_NEAR(page->zoomScale(), 0.32, 1e-5) << "maxScale is capped at hFitScale";
    driver.wait(0.99);
    EXPECT_EQ(page->imageSize(), (pf::Size{1000, 1400})) << "the low-quality image for the first second";
    driver.wait(0.01);
    EXPECT_EQ(page->imageSize(), (pf::Size{2000, 2800})) << "then the full image";
    // 320 / 2000 = 0.16, and at that scale the content is 320 × 448, which fits inside the 320 ×
    // 480 view. No room to scroll is left, so the stored offset of 5000 ends at 0.
    EXPECT_NEAR(page->zoomScale(), 0.16, 1e-4) << "capped at the full image's hFitScale, truncated";
    EXPECT_EQ(page->contentOffset(), (pf::Point{0, 0})) << "the offset is kept inside the content";

    source->current = 3;  // the page is no longer current
    // The stored width is 0.734 × 1000 = 734, wider than the view's 320, so the cap applies. The
    // page is still shown as index 0, which no longer matches the current index 3.
    show({1000, 1400}, {{"scaleName", "0.734000"}, {"contentSize", "{734, 1027.6}"}});
    EXPECT_NEAR(page->zoomScale(), 0.32, 1e-5) << "the stored width, capped at hFitScale";
    driver.wait(2);
    EXPECT_EQ(page->imageSize(), (pf::Size{1000, 1400})) << "no full image for a page swiped past";
}

TEST_F(PageViewTest, BusyErrorAndThumbnailStates) {
    page->displayImage(PageImage::none(), {}, 0);
    EXPECT_FALSE(page->hasImage());
    EXPECT_EQ(page->minimumZoomScale(), 1.0);
    EXPECT_FALSE(page->isScrollEnabled());
    page->displayImage(PageImage::failed(), {}, 0);
    // The cast gives null when the tagged view is absent or is not a label, so the assertion must
    // precede the reading of its text.
    auto error = std::dynamic_pointer_cast<pf::Label>(page->viewWithTag(ImageScrollView::kPageErrorTag));
    ASSERT_TRUE(error);
    EXPECT_EQ(std::count(error->text().begin(), error->text().end(), '\n'), 2) << "three lines";
    EXPECT_FALSE(page->hasImage());

    auto thumb = ImageScrollView::make({0, 0, 80, 60});
    thumb->setIsThumb(true);
    root->view()->addSubview(thumb);
    thumb->displayImage(PageImage::of(pf::Image::blank(80, 60)), {{"scaleName", "allFitScale"}}, 4);
    EXPECT_TRUE(driver.findByText("5")) << "index 4 shows the number 5";
    EXPECT_FALSE(thumb->isScrollEnabled());
    EXPECT_EQ(thumb->viewForZoomingInScrollView(*thumb), nullptr) << "thumbnails never zoom";
    thumb->displayImage(PageImage::failed(), {}, 4);
    auto icon = thumb->viewWithTag(ImageScrollView::kThumbErrorTag);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->frame(), thumb->bounds());
}

TEST_F(PageViewTest, AnImageFadesInFromTheSpinnerAndThePageStaysUnreusableMeanwhile) {
    // Timed completions make the end of the fade wait for the test clock, so its 0.35 s can be
    // checked from both sides. The empty page is shown first because the fade starts from the
    // spinner.
    pf::Animation::setCompletionsTimed(true);
    page->displayImage(PageImage::none(), {}, 0);
    page->displayImage(PageImage::of(pf::Image::blank(100, 100)), {}, 0);
    EXPECT_TRUE(page->nonreusable());
    driver.wait(0.34);
    EXPECT_TRUE(page->nonreusable());
    driver.wait(0.01);
    EXPECT_FALSE(page->nonreusable());

    taps->moving = true;  // no cross-fade while the pages move
    page->displayImage(PageImage::none(), {}, 0);
    page->displayImage(PageImage::of(pf::Image::blank(100, 100)), {}, 0);
    EXPECT_FALSE(page->nonreusable());
}

}  // namespace
}  // namespace qv::test
