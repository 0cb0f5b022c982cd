/*
 * Checks how a zoomable page view hosts the annotation editing surface: which touches draw, which
 * become taps or zooms, and how commits, deletes and undo change the page's shape list. A fake
 * controller supplies the current tool, one shared layer and one shape list, and logs requested
 * tool switches. The fixture shows a low-quality image first and waits for the full one, because
 * the surface exists only while the full image is displayed. Most tests then act through the
 * page's annotation host and compare the list with the surface's undo commands.
 */
#include "AnnotationShapeFixtures.h"

#include "support/UiTest.h"

#include "viewer/ImageScrollView.h"
#include "viewer/annotation/PSShapeList.h"
#include "viewer/annotation/PSUnitUndoRedo.h"
#include "viewer/annotation/PageAnnotationHost.h"
#include "viewer/annotation/PhotoShopDelegate.h"
#include "viewer/annotation/PhotoShopLayer.h"
#include "viewer/annotation/UIImageViewForPSEdit.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using qv::ImageScrollView;

// The viewer as a page view reaches it: the tool, annotation mode, the one layer, the page's list.
class HostingController : public qv::PhotoShopDelegate {
public:
    int32_t getCurrentPSEditStatus() const override { return status; }
    bool getisPSEditing() const override { return editing; }
    std::shared_ptr<qv::PhotoShopLayer> getSimpleOnePSLayer() override { return layer; }
    // Ignores the index and the size and returns the same list each time, so a test can inspect it
    // directly.
    std::shared_ptr<qv::PSShapeList> getXmlDataImageArrayFromIndex(int64_t, pf::Size) override { return list; }
    // Logs the request without changing the status; tests set the tool themselves.
    void setCurrentPSEditStatusTo(int32_t value) override { switchedTo.push_back(value); }
    double getPSDrawTextSize() const override { return 20; }
    int64_t getPSDrawTextType() const override { return 1; }
    int32_t status = 4;
    bool editing = true;
    std::vector<int32_t> switchedTo;
    std::shared_ptr<qv::PhotoShopLayer> layer = std::make_shared<qv::PhotoShopLayer>();
    std::shared_ptr<qv::PSShapeList> list = std::make_shared<qv::PSShapeList>();
};

class TapsSeen : public qv::ImageScrollViewActionDelegate {
public:
    void viewGotSingleTapAtPoint(ImageScrollView&, pf::Point) override { taps.push_back("single"); }
    void viewGotDoubleTapAtPoint(ImageScrollView&, pf::Point) override { taps.push_back("double"); }
    std::vector<std::string> taps;
};

class PageOfOne : public qv::FullImageDataSource {
public:
    int64_t viewerCurrentPageIndex() const override { return 0; }
    // Twice the low-quality image in both directions, so the surface's bounds tell which of the
    // two images is shown.
    qv::PageImage fullIamgeAtIndex(ImageScrollView&, uint64_t) override { return qv::PageImage::of(pf::Image::blank(1536, 2048)); }
};

class AnnotationHosting : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        page = ImageScrollView::make({0, 0, 320, 480});
        // The delegates and the image source are connected before the page is shown, so they are
        // in place when the full image is fetched and its surface is built.
        page->setActionDelegate(taps);
        page->setFullImageDataSource(source);
        page->annotationHost().setPsDelegate(controller);
        root->view()->addSubview(page);
        showPage();
    }
    // The low-quality image, then the full one a second later: the surface.
    void showPage() {
        page->displayImage(qv::PageImage::of(pf::Image::blank(768, 1024)), {}, 0);
        // Waiting out the delay is what brings the full image; until then the page has no surface.
        driver.wait(ImageScrollView::kFullImageDelay);
    }
    // The page's editing surface, which must be shown.
    std::shared_ptr<qv::UIImageViewForPSEdit> surface() const {
        auto shown = std::dynamic_pointer_cast<qv::UIImageViewForPSEdit>(page->imageView());
        // Throwing ends the test with a clear message, where a null pointer would crash at the
        // first use.
        if (!shown) throw std::logic_error("the page shows no editing surface");
        return shown;
    }
    qv::PageAnnotationHost& host() { return page->annotationHost(); }
    auto& items() { return controller->list->items(); }

    std::shared_ptr<ImageScrollView> page;
    std::shared_ptr<TapsSeen> taps = std::make_shared<TapsSeen>();
    std::shared_ptr<PageOfOne> source = std::make_shared<PageOfOne>();
    std::shared_ptr<HostingController> controller = std::make_shared<HostingController>();
};

TEST_F(AnnotationHosting, TheFullImageIsShownThroughASurfaceOnThePagesList) {
    const auto shown = surface();
    // The surface is as large as the full image, not the 320 by 480 page, so shapes are kept in
    // image coordinates.
    EXPECT_EQ(shown->bounds(), pf::Rect(0, 0, 1536, 2048));
    EXPECT_EQ(shown->psImageArray(), controller->list);
    EXPECT_EQ(controller->layer->superlayer().get(), &shown->layer());
    EXPECT_FALSE(host().isAllowPSTouch());
}

TEST_F(AnnotationHosting, TheLineToolDrawsWithoutTapsTheDragToolTapsTwoFingersZoom) {
    page->setScrollEnabled(false);  // as the viewer does for every tool but drag
    ASSERT_TRUE(driver.drag({40, 40}, {200, 300}, 5));
    // Leaves time for a tap reported with a delay, so the empty log below means that none came.
    driver.wait(1);
    ASSERT_EQ(items().size(), 1u);
    EXPECT_TRUE(taps->taps.empty());
    EXPECT_TRUE(host().isAllowPSTouch());

    // Here status 1 goes with scrolling enabled: the touch reaches the tap delegate and adds no
    // shape.
    controller->status = 1;
    page->setScrollEnabled(true);
    ASSERT_TRUE(driver.tapAt({100, 100}));
    driver.wait(1);
    EXPECT_EQ(taps->taps, std::vector<std::string>{"single"});
    EXPECT_EQ(items().size(), 1u);

    // With the line tool back, two fingers must zoom and not leave a stray line, so the count
    // stays at one.
    controller->status = 4;
    const double zoom = page->zoomScale();
    ASSERT_TRUE(driver.pinchAt({160, 240}, 2));
    EXPECT_GT(page->zoomScale(), zoom);
    EXPECT_EQ(items().size(), 1u);
}

TEST_F(AnnotationHosting, ALineCutShortByAPinchEndsWhenTheZoomEnds) {
    // The touch is built by hand and gets no end event, as when a second finger turns a stroke
    // into a pinch. Ending the zoom has to finish the line, record one undo command and let go of
    // the saved touches.
    const auto finger = std::make_shared<pf::Touch>();
    finger->view = page;
    finger->windowLocation = {40, 40};
    page->touchesBegan({finger});
    finger->windowLocation = {100, 150};
    page->touchesMoved({finger});
    ASSERT_TRUE(surface()->savedtouches());
    page->scrollViewDidEndZooming(*page, nullptr, page->zoomScale());
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(surface()->psUndoRedoArray().size(), 1u);
    EXPECT_FALSE(surface()->savedtouches());
}

TEST_F(AnnotationHosting, ATextCommitAddsANewTextAnEmptyOneChangesNothing) {
    surface()->touchesEndedWithEditStatus({std::make_shared<pf::Touch>()}, 3);
    // Kept here because a commit clears the layer's current box; the test puts the same box back
    // for each further commit.
    const auto box = controller->layer->currentEditingTextShowView();
    ASSERT_TRUE(box);
    host().showCurrentEditingTextShowViewInImageScroll(std::string());
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(surface()->psUndoRedoArray().empty());
    EXPECT_FALSE(controller->layer->currentEditingTextShowView());

    controller->layer->setCurrentEditingTextShowView(box);
    host().showCurrentEditingTextShowViewInImageScroll(std::string("Check"));
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(surface()->psUndoRedoArray().size(), 1u);
    EXPECT_EQ(box->text(), "Check");
    EXPECT_EQ(box->textFontType(), 1);
    EXPECT_EQ(box->textFontSize(), 53);  // 20 × 2048 ÷ 768, whole part
    EXPECT_TRUE(box->isSelected());
    // A single entry: the empty commit before did not ask for a tool switch, only the one that
    // added the text did.
    EXPECT_EQ(controller->switchedTo, std::vector<int32_t>{2});

    // The same text committed empty leaves the page with a delete command.
    controller->layer->setCurrentEditingTextShowView(box);
    // A missing text counts as empty. As the box is now on the page, the commit removes it, and
    // does so as a command that can be undone.
    host().showCurrentEditingTextShowViewInImageScroll(std::nullopt);
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(surface()->psUndoRedoArray().back()->cmdType, qv::PSUnitUndoRedo::kDelete);
}

TEST_F(AnnotationHosting, ThreeDeletesUndoOnePerStepAndNothingWithoutTheSurface) {
    for (double x : {100.0, 300.0, 500.0}) {
        auto line = qvtest::makeLine({x, 100}, {x + 50, 400});
        line->setIsSelected(true);
        // Put into the list directly, so no undo command exists yet and the three counted below
        // come from the deletion.
        items().push_back(line);
    }
    host().deleteSelectedViewForPS();
    EXPECT_TRUE(items().empty());
    // One command per shape, not one for the whole selection, which is why each undo brings back a
    // single line.
    EXPECT_EQ(surface()->psUndoRedoArray().size(), 3u);
    for (size_t restored = 1; restored <= 2; ++restored) {
        host().undoStepForPS();
        EXPECT_EQ(items().size(), restored);
    }
    // Back to the low-quality image: the page has no surface, undo does nothing.
    page->displayImage(qv::PageImage::of(pf::Image::blank(768, 1024)), {}, 0);
    driver.settle();
    host().undoStepForPS();
    // One line is still deleted at this point, so an undo that took effect would show as 3.
    EXPECT_EQ(items().size(), 2u);
}

TEST_F(AnnotationHosting, TheWidthControlIsOfferedUnlessOnlyTextsAreSelected) {
    auto text = std::make_shared<qv::PSTextShowLayer>(), other = std::make_shared<qv::PSTextShowLayer>();
    auto line = qvtest::makeLine({1, 1}, {9, 9});
    // The explicit vector type gives the texts and the line a common base pointer, which a plain
    // braced list of mixed types could not deduce.
    for (const auto& shape : std::vector<std::shared_ptr<qv::PSDrawBaseView>>{text, other, line}) items().push_back(shape);
    EXPECT_TRUE(host().canShowLineWidthSelectedImage());  // nothing selected
    text->setIsSelected(true);
    other->setIsSelected(true);
    EXPECT_FALSE(host().canShowLineWidthSelectedImage());
    line->setIsSelected(true);
    // One selected line is enough to offer the width again, even with both texts still selected.
    EXPECT_TRUE(host().canShowLineWidthSelectedImage());
    host().updateCurrentColorAndWidth(pf::Color(0, 1, 0), 3);
    // The width is in image units: 3 × 2048 ÷ 768 = 8, the ratio also used for the text size
    // above.
    EXPECT_DOUBLE_EQ(line->lineWidth(), 8);
    EXPECT_EQ(text->textColor(), pf::Color(0, 1, 0));
    host().unselectedPSInfoForPS();
    EXPECT_FALSE(line->isSelected());
}

}  // namespace
