/*
 * Checks how the thumbnail strip sizes itself, follows the selection and reacts to download
 * notices. One fake, Thumbs, is both data source and delegate: its count and size decide what the
 * strip lays out, and its heard list records what the strip reports. The strip helper sets those
 * values before it builds and lays out a view, because the first layout fixes the thumbnail size.
 */
#include "support/UiTest.h"

#include "viewer/ImageScrollView.h"
#include "viewer/ImageThumbView.h"
#include "viewer/PageNotices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qv::test {
namespace {

class Thumbs : public ImageThumbViewDataSource, public ImageThumbViewDelegate {
public:
    uint64_t thumbCountForImageThumbView(ImageThumbView&) override { return count; }
    PageImage thumbAtIndex(uint64_t, ImageThumbView&) override {
        return size ? PageImage::of(pf::Image::blank(static_cast<int>(size->width), static_cast<int>(size->height))) : PageImage{};
    }
    void imageThumbViewDidAction(ImageThumbView& strip, std::string_view action) override {
        // The selected index is read during the callback, so each entry shows whether the
        // selection had already moved when the report came.
        heard.push_back(std::string(action) + " at " + std::to_string(strip.selectedIndex()));
    }
    void imageThumbViewThumbTappedAtIndex(ImageThumbView& strip, uint64_t index) override {
        heard.push_back("tapped " + std::to_string(index) + " at " + std::to_string(strip.selectedIndex()));
    }
    uint64_t count = 3;
    std::optional<pf::Size> size;
    std::vector<std::string> heard;
};

class StripTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<ImageThumbView> strip(uint64_t count, std::optional<pf::Size> first) {
        thumbs->count = count;
        thumbs->size = first;
        auto made = ImageThumbView::make({});
        made->setDataSource(thumbs);
        made->setDelegate(thumbs);
        root->view()->addSubview(made);
        made->updateLayout();
        made->tileThumbs();
        driver.settle();
        return made;
    }
    std::shared_ptr<Thumbs> thumbs = std::make_shared<Thumbs>();
};

TEST_F(StripTest, ThumbnailSizeStripHeightAndRowWidth) {
    struct Case {
        uint64_t count;
        std::optional<pf::Size> first;
        pf::Size thumb;
        double height, rowWidth, rowX;
        size_t views;
    };
    // The longer side of a thumbnail becomes 80, so 160 × 120 gives 80 × 60, and the strip is 12
    // points taller than that. The row takes 6 points plus 86 for each 80-point thumbnail: three
    // need 264, centred at (375 - 264) / 2 = 55.5. Ten would need 866, so the row stops at the
    // screen's 375, where five thumbnails are at least partly visible.
    const std::vector<Case> cases = {
        {10, pf::Size{160, 120}, {80, 60}, 72, 375, 0, 5},
        {10, pf::Size{120, 160}, {60, 80}, 92, 375, 0, 6},
        {3, std::nullopt, {80, 80}, 92, 264, 55.5, 3},
        {0, std::nullopt, {80, 80}, 92, 6, 184.5, 0},
    };
    for (const Case& c : cases) {
        auto made = strip(c.count, c.first);
        EXPECT_EQ((pf::Size{made->thumbWidth(), made->thumbHeight()}), c.thumb) << c.count;
        EXPECT_EQ(made->frame().height(), c.height) << c.count;
        EXPECT_EQ(made->frame().maxY(), 667) << c.count;
        EXPECT_EQ(made->scrollView()->frame().width(), c.rowWidth) << c.count;
        EXPECT_EQ(made->scrollView()->frame().minX(), c.rowX) << c.count;
        EXPECT_EQ(made->visibleThumbs().size(), c.views) << c.count;
        made->removeFromSuperview();
    }
    auto fixed = strip(3, std::nullopt);
    thumbs->size = pf::Size{160, 120};
    fixed->updateLayout();
    EXPECT_EQ(fixed->thumbHeight(), 80) << "no thumbnail at the first layout: 80 × 80 for life";
}

TEST_F(StripTest, SelectionMovesAndScrollsOnlyOnAChangeAndATapSelectsBeforeReporting) {
    auto made = strip(10, pf::Size{80, 80});
    EXPECT_EQ(made->indicatorView()->frame(), made->frameForThumbAtIndex(0).insetBy(-3, -3));
    pf::Animation::clearRecords();
    made->setSelectedIndex(0);
    EXPECT_TRUE(pf::Animation::records().empty()) << "the same index neither animates nor scrolls";

    made->setSelectedIndex(3);
    // Thumbnail 7 lies about 7 × 86 = 602 points into the row, outside the first 375, so the row
    // must be scrolled before it can be tapped.
    made->scrollView()->setContentOffset({420, 0});
    driver.settle();
    thumbs->heard.clear();
    const pf::Rect seven = made->frameForThumbAtIndex(7);
    const pf::Point tap = made->scrollView()->convertPointToView({seven.midX(), seven.midY()}, nullptr);
    ASSERT_TRUE(driver.tapAt(tap));
    driver.wait(0.35);
    EXPECT_EQ(thumbs->heard, (std::vector<std::string>{"tapped 7 at 7", "gotSingleTap at 7"}));
    EXPECT_EQ(made->indicatorView()->frame(), seven.insetBy(-3, -3));
}

TEST_F(StripTest, ADownloadNoticeRedrawsOnlyAThumbnailWithoutImage) {
    auto made = strip(3, std::nullopt);
    for (const auto& thumb : made->visibleThumbs()) EXPECT_FALSE(thumb->hasImage());
    // The source can now supply all three images, so a notice that redrew more than thumbnail 1
    // would be caught below.
    thumbs->size = pf::Size{80, 80};
    PageNotices::post(ImageThumbView::kImageDidDownloadNotification, 1);
    driver.settle();
    for (const auto& thumb : made->visibleThumbs()) EXPECT_EQ(thumb->hasImage(), thumb->index() == 1) << thumb->index();
}

}  // namespace
}  // namespace qv::test
