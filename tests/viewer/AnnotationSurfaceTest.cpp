/*
 * Feeds synthetic finger gestures to the annotation surface and checks what comes out: the shapes
 * in the list, the undo records, the status switches asked of the controller and the drawing done
 * by the layer. A gesture goes straight to the surface's touch handlers together with an edit
 * status, so the tool is an argument and no tool bar takes part. The surface, layer, list and
 * controller are shared through the fixture and wired together before each test body. Tests also
 * read and change the list directly, so a shape can be selected or added without a gesture. Touch
 * points are given in window coordinates, which equal surface coordinates here because every view
 * in the chain starts at the origin.
 */
#include "AnnotationShapeFixtures.h"

#include "support/UiTest.h"

#include "viewer/annotation/PSRectangleSelectView.h"
#include "viewer/annotation/PSShapeList.h"
#include "viewer/annotation/PSTextEditorView.h"
#include "viewer/annotation/PSUnitUndoRedo.h"
#include "viewer/annotation/PhotoShopDelegate.h"
#include "viewer/annotation/PhotoShopLayer.h"
#include "viewer/annotation/UIImageViewForPSEdit.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Renderer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using qv::PSShapeList;
using qv::UIImageViewForPSEdit;

// Edit statuses as the touch handlers take them. kSelect has a second use: it is the status the
// surface asks the controller for after a line or a rectangle is finished.
constexpr int32_t kSelect = 2, kText = 3, kLine = 4, kCurve = 5, kRect = 6;

// The viewer as the surface asks it: the tool bar's red, width 3 and text settings; it keeps the
// statuses it is switched to.
class SurfaceController : public qv::PhotoShopDelegate, public qv::PSTextEditorViewDelegate {
public:
    void setCurrentPSEditStatusTo(int32_t status) override { switchedTo.push_back(status); }
    std::shared_ptr<qv::PSTextEditorViewDelegate> getPSTextEditorViewDelegate() override { return self.lock(); }
    int64_t getPSDrawTextTypeForTextEditor() const override { return 0; }
    double getPSDrawTextSizeForTextEditor() const override { return 20; }
    pf::Color getPSDrawColorForTextEditor() const override { return pf::Color::black(); }
    pf::Color getPSDrawTextBackColorForTextEditor() const override { return pf::Color::white(); }
    void setPSDrawTextTypeForTextEditor(int64_t) override {}
    void setPSDrawTextSizeForTextEditor(double) override {}
    void setPSDrawColorForTextEditor(const pf::Color&) override {}
    void setPSDrawTextBackColorForTextEditor(const pf::Color&) override {}
    void showCurrentEditingTextShowView(const std::string&) override {}
    pf::InterfaceOrientation getPDFViewControllerInterfaceOrientation() const override {
        return pf::InterfaceOrientation::Portrait;
    }
    // Keeps repeats as well as values, so a test can tell that a curve asked for no switch while a
    // rectangle asked for the same one again.
    std::vector<int32_t> switchedTo;
    // Weak, because a shared pointer to itself would keep the controller alive for ever. Until it
    // is set, lock() yields null and the text editor would get no delegate.
    std::weak_ptr<SurfaceController> self;
};

class AnnotationSurface : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        controller->self = controller;
        // The viewer's main view → the pager → the page view → the surface, as the viewer nests them.
        auto pager = std::make_shared<pf::View>(mainView->bounds());
        auto page = std::make_shared<pf::View>(mainView->bounds());
        mainView->addSubview(pager);
        pager->addSubview(page);
        // Twice the main view in each direction, so points beyond 768, such as x = 900, still lie
        // on the page. The touches skip hit testing, which is why the overhang does no harm to the
        // gestures.
        surface->setFrame(pf::Rect(0, 0, 1536, 2048));
        page->addSubview(surface);
        surface->setStatusForPsLayer(layer);
        surface->setPsImageArray(list);
        surface->setPsDelegate(controller);
    }

    // One finger down at the first point, through the middle ones, up at the last.
    void gesture(int32_t status, const std::vector<pf::Point>& points, int tapCount = 1) {
        // One touch object serves the whole gesture and only its location changes, as the surface
        // may hold on to it between the calls. Three points give began, moved, ended; two points
        // give no move at all; a single point is both pressed and released.
        const auto touch = std::make_shared<pf::Touch>();
        touch->tapCount = tapCount;
        for (size_t i = 0; i < points.size(); ++i) {
            touch->windowLocation = points[i];
            if (i == 0) surface->touchesBeganWithEditStatus({touch}, status);
            if (i > 0 && i + 1 < points.size()) surface->touchesMovedWithEditStatus({touch}, status);
            if (i + 1 == points.size()) surface->touchesEndedWithEditStatus({touch}, status);
        }
    }
    // Returns the list's own container, so a shape pushed here is one the surface and the layer
    // work with too.
    auto& items() { return list->items(); }
    // The item at the index, which must be of that kind.
    template <class T>
    std::shared_ptr<T> item(size_t index) {
        // at() throws for a missing index, and the check below throws for a wrong kind. Either way
        // the test fails with a message instead of following a null pointer.
        auto found = std::dynamic_pointer_cast<T>(items().at(index));
        if (!found) throw std::logic_error("item " + std::to_string(index) + " is of another kind");
        return found;
    }

    std::shared_ptr<pf::View> mainView = std::make_shared<pf::View>(pf::Rect(0, 0, 768, 1024));
    std::shared_ptr<UIImageViewForPSEdit> surface = UIImageViewForPSEdit::create();
    std::shared_ptr<qv::PhotoShopLayer> layer = std::make_shared<qv::PhotoShopLayer>();
    std::shared_ptr<PSShapeList> list = std::make_shared<PSShapeList>();
    std::shared_ptr<SurfaceController> controller = std::make_shared<SurfaceController>();
};

TEST_F(AnnotationSurface, ALineIsEightWideGetsOneRecordAndSwitchesToSelectACurveKeepsItsTool) {
    // The surface is 1536 wide and a page of 600 has the proportion 1, so 1536 ÷ 600 = 2.56. The
    // tool bar's width of 3 becomes 7.68 page units, which the line carries as 8.
    EXPECT_DOUBLE_EQ(surface->getSizeProportion(), 2.56);
    gesture(kLine, {{100, 100}, {200, 150}, {300, 300}});
    ASSERT_EQ(items().size(), 1u);
    const auto line = item<qv::PSStraightLineView>(0);
    EXPECT_DOUBLE_EQ(line->lineWidth(), 8);
    EXPECT_EQ(line->drawColor(), pf::Color(1, 0, 0));
    EXPECT_EQ(line->endPoint(), (pf::Point{300, 300}));
    EXPECT_EQ(surface->psUndoRedoArray().size(), 1u);
    // The index names the last command still in force: 0 after the first shape, -1 when everything
    // is undone.
    EXPECT_EQ(surface->currentUndoRedoIndex(), 0);
    EXPECT_EQ(controller->switchedTo, std::vector<int32_t>{kSelect});

    gesture(kCurve, {{400, 400}, {420, 400}, {440, 430}});
    // The kept points are 20 and about 36 apart, both beyond the step of 4 × 2.56 = 10.24, so none
    // is thinned out.
    EXPECT_EQ(item<qv::PSCurveView>(1)->pointArray().size(), 3u);
    EXPECT_EQ(controller->switchedTo, std::vector<int32_t>{kSelect});  // still only the line's switch
    gesture(kRect, {{500, 500}, {600, 700}});
    // Slot 1 is the top right corner: its x comes from the release and its y from the press.
    EXPECT_EQ(item<qv::PSStraightRectView>(2)->getpoints()[1], (pf::Point{600, 500}));
    EXPECT_EQ(controller->switchedTo, (std::vector<int32_t>{kSelect, kSelect}));
}

TEST_F(AnnotationSurface, GrowingRedrawsOnlyTheShapesOldAndNewArea) {
    const auto touch = std::make_shared<pf::Touch>();
    touch->windowLocation = {100, 100};
    surface->touchesBeganWithEditStatus({touch}, kLine);
    touch->windowLocation = {200, 150};
    surface->touchesMovedWithEditStatus({touch}, kLine);
    // The first move: from the bare point to the line, grown by its width of 8.
    EXPECT_EQ(layer->needsDisplayRect(), pf::Rect(92, 92, 116, 66));
    // The surface holds the touches only while the gesture runs; the release has to let go of
    // them.
    EXPECT_TRUE(surface->savedtouches());
    surface->touchesEndedWithEditStatus({touch}, kLine);
    EXPECT_FALSE(surface->savedtouches());
}

TEST_F(AnnotationSurface, DegenerateShapesAreDroppedButAFractionOfAPointStays) {
    for (int32_t tool : {kLine, kCurve, kRect}) gesture(tool, {{50, 50}, {50, 50}});
    // A curve whose moves stay within 4 × 2.56 of its first point keeps one point: dropped too.
    gesture(kCurve, {{50, 50}, {55, 58}, {60, 60}});
    // The release at (60, 60) is 10 away on each axis, just under the step of 10.24, although the
    // straight distance is about 14.1. Changing how that distance is measured would make this a
    // curve of two points and keep it.
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(surface->psUndoRedoArray().empty());

    gesture(kLine, {{50, 50}, {50.25, 50}});
    EXPECT_EQ(items().size(), 1u);
    EXPECT_EQ(surface->psUndoRedoArray().size(), 1u);
    // A curve keeps only the points past the step from the last kept one.
    gesture(kCurve, {{100, 100}, {105, 100}, {111, 100}, {115, 100}, {130, 100}});
    // Each distance counts from the last kept point, not from the last move: 105 is 5 from 100 and
    // goes, 111 is 11 away and stays, 115 is 4 from 111 and goes, and 130 is 19 from 111 and
    // stays.
    EXPECT_EQ(item<qv::PSCurveView>(1)->pointArray(), (std::vector<pf::Point>{{100, 100}, {111, 100}, {130, 100}}));
}

TEST_F(AnnotationSurface, UndoRedoAndANewShapeDropsTheRedo) {
    gesture(kLine, {{10, 10}, {90, 90}});
    surface->undoStep();
    surface->redoStep();
    surface->undoStep();
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(surface->currentUndoRedoIndex(), -1);
    surface->undoStep();  // nothing left to undo
    EXPECT_EQ(surface->currentUndoRedoIndex(), -1);

    gesture(kRect, {{10, 10}, {90, 90}});
    // One record, not two: the undone line's command was cut off before the rectangle's was added.
    EXPECT_EQ(surface->psUndoRedoArray().size(), 1u);
    surface->redoStep();  // the undone line is gone from the list of commands
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(item<qv::PSStraightRectView>(0)->getpoints()[2], (pf::Point{90, 90}));
}

TEST_F(AnnotationSurface, DeletingTwoAndUndoingOnceRestoresOneOnTop) {
    for (double y : {100.0, 200.0, 300.0}) gesture(kLine, {{100, y}, {400, y + 50}});
    // Held here because deleting takes the shapes out of the list, and the undo is later checked
    // to bring back the very same object.
    const auto first = item<qv::PSStraightLineView>(0), third = item<qv::PSStraightLineView>(2);
    first->setIsSelected(true);
    third->setIsSelected(true);
    surface->deleteSelectedShapes();
    ASSERT_EQ(items().size(), 1u);
    // Three additions and one record for each of the two deletions. That is why a single undo
    // brings back one shape only.
    EXPECT_EQ(surface->psUndoRedoArray().size(), 5u);
    surface->undoStep();
    ASSERT_EQ(items().size(), 2u);
    // The shape deleted last returns first, and it goes to the end of the list, which is drawn
    // last. It comes back unselected although it was selected when deleted.
    EXPECT_EQ(items().back(), third);
    EXPECT_FALSE(third->isSelected());
}

TEST_F(AnnotationSurface, ARubberBandAroundTwoOfThreeSelectsExactlyThoseTwo) {
    for (double x : {100.0, 400.0, 700.0}) gesture(kRect, {{x, 100}, {x + 200, 300}});
    // Selected beforehand to show that a band replaces the selection instead of adding to it. The
    // band runs from 80 to 650 across, and this rectangle starts at 700.
    item<qv::PSStraightRectView>(2)->setIsSelected(true);
    gesture(kSelect, {{80, 80}, {400, 400}, {650, 350}});
    EXPECT_EQ(items().size(), 3u);  // the band is gone again
    EXPECT_TRUE(item<qv::PSStraightRectView>(0)->isSelected());
    EXPECT_TRUE(item<qv::PSStraightRectView>(1)->isSelected());
    EXPECT_FALSE(item<qv::PSStraightRectView>(2)->isSelected());

    // A press on a selected shape moves it; no record is kept of a move.
    gesture(kSelect, {{200, 200}, {260, 240}});
    // The press is in the middle of the first rectangle, so it moves rather than scales: (100,
    // 100) shifted by (60, 40). The three records are those of the drawn rectangles.
    EXPECT_EQ(item<qv::PSStraightRectView>(0)->getpoints()[0], (pf::Point{160, 140}));
    EXPECT_EQ(surface->psUndoRedoArray().size(), 3u);
}

TEST_F(AnnotationSurface, TheTextToolAndADoubleTapOnASelectedTextOpenTheEditor) {
    gesture(kText, {{300, 400}, {300, 400}});
    auto editors = std::vector<std::shared_ptr<qv::PSTextEditorView>>();
    // The editor is laid over the main view, not over the surface, so it is looked for among the
    // main view's children.
    for (const auto& view : mainView->subviews()) {
        if (auto editor = std::dynamic_pointer_cast<qv::PSTextEditorView>(view)) editors.push_back(editor);
    }
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->frame(), mainView->bounds());
    ASSERT_TRUE(layer->currentEditingTextShowView());
    EXPECT_EQ(layer->currentEditingTextShowView()->startPt(), (pf::Point{300, 400}));
    EXPECT_TRUE(items().empty());  // it joins the list only when the editor commits it
    // Without this the count below would be three: the pager, this editor and the next one.
    editors[0]->removeFromSuperview();

    auto text = std::make_shared<qv::PSTextShowLayer>();
    text->setText("Hello");
    text->setTextFontSize(53);  // 20 × 2.666… in whole units
    text->setStartPt({500, 500});
    // The press at (520, 520) has to land on the text, which with this size covers 500 to 620
    // across and 500 to 560 down.
    text->setCurrentSize({120, 60});
    text->setTextColor(pf::Color(0, 0, 1, 0.5));
    text->setDelegate(surface);
    text->setIsSelected(true);
    items().push_back(text);
    gesture(kSelect, {{520, 520}, {520, 520}}, 2);
    ASSERT_EQ(mainView->subviews().size(), 2u);
    const auto editor = std::dynamic_pointer_cast<qv::PSTextEditorView>(mainView->subviews().back());
    ASSERT_TRUE(editor);
    // (53 + 1) ÷ 2.666… is 20.25: the row of "20"; the colours come opaque.
    EXPECT_EQ(editor->fontSizeArray()[static_cast<size_t>(editor->colorPickerSelectedRow())], "20");
    EXPECT_EQ(editor->currentTextColor(), pf::Color(0, 0, 1, 1));
    EXPECT_EQ(layer->currentEditingTextShowView(), text);
}

TEST_F(AnnotationSurface, TheLayerDrawsThePageThenTheShapesInOrder) {
    pf::BitmapContext page({4, 4});
    surface->setImage(page.image());
    gesture(kLine, {{10, 10}, {90, 90}});
    gesture(kRect, {{10, 10}, {90, 90}});
    pf::BitmapContext context({100, 100});
    context.setRecording(true);
    layer->drawInContext(context);
    const auto drawn = qvtest::operationsNamed(context.recordedOperations(), {"setLineCap", "drawImage", "strokePath"});
    // A selected shape would stroke its handles as well, so seven operations also show that
    // neither shape is left selected.
    ASSERT_EQ(drawn.size(), 7u);  // round caps, the page, the line, the rectangle's four sides
    EXPECT_EQ(drawn[0].values, std::vector<double>{static_cast<double>(pf::LineCap::Round)});
    EXPECT_EQ(drawn[1].name, "drawImage");
}

TEST_F(AnnotationSurface, EveryShapeKindIsDrawnOnThePage) {
    pf::BitmapContext paper({1536, 2048}, 1, true);
    surface->setImage(paper.image());
    gesture(kLine, {{100, 100}, {700, 400}});
    gesture(kCurve, {{100, 700}, {300, 500}, {500, 900}, {700, 700}, {900, 900}});
    gesture(kRect, {{900, 100}, {1400, 500}});
    auto text = std::make_shared<qv::PSTextShowLayer>();
    text->setText("Product guide\n\nnotes");
    text->setTextFontSize(64);
    text->setStartPt({200, 1200});
    text->setTextColor(pf::Color(0, 0, 0.6));
    text->setBackColor(pf::Color(1, 1, 0.6));
    text->setDelegate(surface);
    items().push_back(text);
    // The sample at (900, 300) is where this rectangle's middle left handle lies, so finding red
    // there shows the stroke on top of the marks.
    item<qv::PSStraightRectView>(2)->setIsSelected(true);
    const pf::Image page = pf::Renderer::render(*surface);
    const auto isRed = [](pf::Image::Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    EXPECT_TRUE(isRed(page.pixelAt(400, 250)));    // on the line
    EXPECT_TRUE(isRed(page.pixelAt(900, 300)));    // the rectangle's left side
    EXPECT_TRUE(isRed(page.pixelAt(100, 700)));    // where the curve starts
    EXPECT_FALSE(isRed(page.pixelAt(1150, 300)));  // inside the rectangle: its marks, no stroke
    const pf::Image::Pixel box = page.pixelAt(205, 1205);
    // The back colour's blue of 0.6 is 153 of 255, the middle of the accepted range. The sample is
    // 5 inside the box's corner.
    EXPECT_TRUE(box.r > 240 && box.g > 240 && box.b > 130 && box.b < 170);  // the text's back colour
}

}  // namespace
