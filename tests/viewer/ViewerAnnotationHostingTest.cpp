/*
 * Opens a one-page document in the page viewer, drives its annotation editor with emulated taps,
 * drags and pinches, and compares what the user would see with what is stored. Drawn items are
 * read from the viewer's page records, the undo steps from the editing surface of the current
 * page, and the active tool from the hosting object as a button index. The helpers work on the
 * viewer that open() finds, so open() has to run before them, and enterEditMode() before a tool is
 * pressed. The edition and server switches are checked on separately pushed controllers, without a
 * document.
 */
#include "support/NavigationEmulatorTest.h"
#include "support/PageWorkEnd.h"

#include "viewer/ImageScrollView.h"
#include "viewer/ImageThumbView.h"
#include "viewer/PageNotices.h"
#include "viewer/PdfImageViewController.h"
#include "viewer/PdfPageSource.h"
#include "viewer/ViewerAnnotationHosting.h"
#include "viewer/annotation/PSEditBarButton.h"
#include "viewer/annotation/PSEditBarView.h"
#include "viewer/annotation/PSShapeList.h"
#include "viewer/annotation/PSStraightLineView.h"
#include "viewer/annotation/PSTextEditorView.h"
#include "viewer/annotation/PSTextShowLayer.h"
#include "viewer/annotation/PSXMLDataObject.h"
#include "viewer/annotation/UIImageViewForPSEdit.h"

#include "config/EditionFactory.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ScrollView.h"
#include "server/PageDocuments.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qv::test {
namespace {

// The edit bar's buttons: 0 colour, 1 drag … 6 rect, 7 undo, 8 redo, 9 save, 10 delete.
enum Button : size_t { kDrag = 1, kSelect = 2, kText = 3, kLine = 4, kCurve = 5, kRect = 6, kUndo = 7, kRedo = 8, kDelete = 10 };

// A one-page document opened on the page viewer as a person opens it, under the test edition
// (the annotation editor on) with page notes allowed by the server. The page is 620 × 877
// pixels, shown 375 points wide from y = 78 on the 375 × 667 screen. With one page the viewer
// fetches nothing more, so no request outlives a test.
class ViewerHostingTest : public NavigationEmulatorTest {
public:
    using FacadeEmulatorTest::server;

    // The factory override has to come before createConfig(), so that the configuration is the
    // test edition's. The fixture keeps the same configuration and server record, and a test can
    // still change their flags after this.
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        EditionFactory::overrideForTesting(EditionFactory::createTestEdition);
        config = EditionFactory::createConfig();
        commonAppDelegate::setConfig(config);
        record->enablePDFViewer = true;
        record->disablePDFNote = false;
    }
    // Page work is ended while the navigation and the clock still exist, so it comes before the
    // base tear-down. The viewer is null here for a test that never called open().
    void TearDown() override {
        endPageWork(viewer, *navigation, *clock_);
        EditionFactory::overrideForTesting({});
        NavigationEmulatorTest::TearDown();
    }

    // Opens the document; the first page's surface comes with its full image.
    void open() {
        // The server chooses the document's id, so the page is made first and the id is then built
        // into the file's key below.
        const auto made = qvserver::PageDocuments::make(server->store(), server->config(),
                                                        {"ann", "Docs/Guide.pdf", 1, 620, 877, "jpeg", {}});
        auto document = std::make_shared<fileInformation>();
        document->uk = "/FILE/" + made.id + "/Guide.pdf";
        document->displayName = "Guide.pdf";
        document->fullPath = "/Docs/Guide.pdf";
        document->fileExt = 8;
        document->timestamp = std::to_string(made.modifiedMs);
        StorageServiceLogic::openFile(document, nullptr, false, navigation);
        driver.settle();
        // The cast gives null when another kind of controller is on top, so a document opened in
        // the wrong viewer stops here.
        viewer = std::dynamic_pointer_cast<PdfImageViewController>(navigation->topViewController());
        ASSERT_TRUE(viewer);
        // One record a page, as the viewer keeps them when it has no notes for the document.
        auto& records = viewer->psXmlDataArray();
        if (records.empty()) records.push_back(std::make_shared<PSXMLDataObject>());
        // The surface arrives only with the delayed full image. Without this wait surface() could
        // still be null and a tool would have nothing to draw on.
        driver.wait(ImageScrollView::kFullImageDelay);
        ASSERT_TRUE(surface()) << "the first page shows its editing surface";
    }
    ViewerAnnotationHosting& hosting() { return viewer->annotationHosting(); }
    PSEditBarView& bar() { return *hosting().psEditBarView(); }
    // The enum value is the index into the bar's button array, and getCurrentPSEditStatus()
    // reports the same numbers: kSelect is 2, and so is the status after a finished line. The
    // result must be checked, or a missed tap would go unnoticed.
    [[nodiscard]] bool press(Button button) { return driver.tap(bar().btnArray()[button]); }
    // The note item is a toggle: a second tap on it leaves edit mode. Call this only while the
    // viewer is not editing.
    void enterEditMode() {
        ASSERT_TRUE(driver.tapBarButton(ViewerAnnotationHosting::kNoteItemLabel)) << driver.lastError();
        ASSERT_TRUE(viewer->isPSEditing());
    }
    // Finds the page by index among the visible ones. The result is null when none of them is the
    // current page, so callers that dereference it rely on open() having shown the page.
    std::shared_ptr<ImageScrollView> currentPage() {
        for (const auto& page : viewer->visiblePages()) {
            if (static_cast<int64_t>(page->index()) == viewer->currentPageIndex()) return page;
        }
        return nullptr;
    }
    // Null in two cases: there is no current page, or its image view is of another type, as while
    // the low-quality image is shown. Ask again after a page is reloaded, because the surface is
    // then a new object.
    std::shared_ptr<UIImageViewForPSEdit> surface() {
        const auto page = currentPage();
        return page ? std::dynamic_pointer_cast<UIImageViewForPSEdit>(page->imageView()) : nullptr;
    }
    // Returns the live list, not a copy, so each call sees the latest drawing. The index counts
    // from 0 and is not checked.
    std::vector<std::shared_ptr<PSDrawItem>>& items(size_t page = 0) { return viewer->psXmlDataArray()[page]->psImageArray()->items(); }
    // A line drawn with the line tool (which then switches to select).
    void drawLine(pf::Point from, pf::Point to) {
        // The tool is pressed for every line because finishing one switches to select; without it
        // the next drag would select instead of draw.
        ASSERT_TRUE(press(kLine));
        ASSERT_TRUE(driver.drag(from, to, 5));
        driver.settle();
    }

    std::shared_ptr<PdfImageViewController> viewer;
};

// Follows one page through three states: the line tool, where a tap does nothing and a drag draws,
// the drag tool, where a tap reaches the bars, and a pinch made while a drawing tool is active.
TEST_F(ViewerHostingTest, TheLineToolDrawsWithoutTapsTheDragToolTapsTwoFingersZoom) {
    open();
    EXPECT_TRUE(hosting().isEditBarHidden());
    enterEditMode();
    EXPECT_FALSE(bar().isHidden());
    EXPECT_EQ(hosting().getCurrentPSEditStatus(), 1) << "a fresh bar drags";

    ASSERT_TRUE(press(kLine));
    EXPECT_FALSE(viewer->pagingScrollView()->isScrollEnabled()) << "the tools hold the pages still";
    ASSERT_TRUE(driver.tapAt({100, 300}));
    ASSERT_TRUE(driver.drag({60, 200}, {300, 400}, 5));
    // Waits slightly longer than the single-tap delay, so a tap that was going to toggle the bars
    // would have done so before the checks.
    driver.wait(ImageScrollView::kSingleTapDelay + 0.05);
    ASSERT_EQ(items().size(), 1u) << "the tap left nothing, the drag a line";
    EXPECT_EQ(viewer->navBarShowStatus(), ImageViewController::kBarsShown) << "no tap reached the bars";
    EXPECT_EQ(hosting().getCurrentPSEditStatus(), 2) << "a finished line selects";
    // The page element must start at offset 43 exactly; a different number or size makes find()
    // return npos. Here pages count from 1, while items() counts from 0, and the size is the
    // page's 620 × 877 pixels, not its size in points on the screen.
    EXPECT_EQ(viewer->createUploadXmlDataFromXmlDataArray().find(R"(<page pageno="1" width="620" height="877">)"), 43u)
        << viewer->createUploadXmlDataFromXmlDataArray();

    ASSERT_TRUE(press(kDrag));
    EXPECT_TRUE(viewer->pagingScrollView()->isScrollEnabled());
    ASSERT_TRUE(driver.tapAt({100, 300}));
    driver.wait(ImageScrollView::kSingleTapDelay + 0.05);
    EXPECT_NE(viewer->navBarShowStatus(), ImageViewController::kBarsShown) << "a drag-tool tap toggles the bars";

    ASSERT_TRUE(press(kLine));
    // Taken just before the pinch, since only the growth matters and not an exact scale.
    const double zoom = currentPage()->zoomScale();
    ASSERT_TRUE(driver.pinchAt({187, 300}, 2));
    driver.settle();
    EXPECT_GT(currentPage()->zoomScale(), zoom);
    EXPECT_EQ(items().size(), 1u) << "two fingers never draw";
}

TEST_F(ViewerHostingTest, ALineCutShortByAPinchEndsWhenTheZoomEnds) {
    open();
    enterEditMode();
    ASSERT_TRUE(press(kLine));
    // One finger down and moving, then two fingers pinch.
    const auto page = currentPage();
    // The touch is built by hand because driver.drag() carries a gesture through to its end, and
    // this one must still be open when the pinch starts. The same object is moved and passed
    // again, so the page sees one finger.
    const auto finger = std::make_shared<pf::Touch>();
    finger->view = page;
    finger->windowLocation = {80, 200};
    page->touchesBegan({finger});
    finger->windowLocation = {200, 320};
    finger->phase = pf::TouchPhase::Moved;
    page->touchesMoved({finger});
    // Confirms that the surface holds an unfinished gesture; otherwise the pinch would have
    // nothing to cut short.
    ASSERT_TRUE(surface()->savedtouches());
    ASSERT_TRUE(driver.pinchAt({187, 300}, 1.5));
    driver.settle();
    ASSERT_EQ(items().size(), 1u);
    const auto line = std::dynamic_pointer_cast<PSStraightLineView>(items().front());
    ASSERT_TRUE(line);
    // The finger went from (80, 200) to (200, 320), so the kept line must have a length and not
    // collapse to its first point.
    EXPECT_NE(line->startPoint(), line->endPoint());
    EXPECT_FALSE(surface()->savedtouches()) << "the gesture is over";
    // One line gives one undo step, although its gesture ended through the zoom rather than by
    // lifting the finger.
    EXPECT_EQ(surface()->psUndoRedoArray().size(), 1u);
    EXPECT_EQ(hosting().getCurrentPSEditStatus(), 2);
}

TEST_F(ViewerHostingTest, AnEmptyNewTextChangesNothingAWrittenOneJoinsThePage) {
    open();
    enterEditMode();
    // Searches the views anew at each call, so the same lambda shows both that the editor opened
    // and that it has gone.
    const auto editor = [&] { return driver.findAllOfType<PSTextEditorView>(); };
    ASSERT_TRUE(press(kText));
    ASSERT_TRUE(driver.tapAt({120, 250}));
    ASSERT_EQ(editor().size(), 1u) << "the text tool's tap opens the editor over the viewer";
    EXPECT_EQ(editor().front()->superviewPointer(), viewer->view().get());
    ASSERT_TRUE(driver.tap("alert_ok_space")) << driver.lastError();
    EXPECT_TRUE(editor().empty());
    EXPECT_TRUE(items().empty());
    // Confirming an empty text must not leave a step either, or the next undo would appear to do
    // nothing.
    EXPECT_TRUE(surface()->psUndoRedoArray().empty());

    ASSERT_TRUE(press(kText));
    ASSERT_TRUE(driver.tapAt({120, 250}));
    ASSERT_EQ(editor().size(), 1u);
    // The tap puts the text view in focus, so that the typed characters have a receiver.
    ASSERT_TRUE(driver.tap(std::static_pointer_cast<pf::View>(editor().front()->contentTxtView())));
    ASSERT_TRUE(driver.typeText("Check the totals"));
    ASSERT_TRUE(driver.tap("alert_ok_space"));
    ASSERT_EQ(items().size(), 1u);
    const auto text = std::dynamic_pointer_cast<PSTextShowLayer>(items().front());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Check the totals");
    EXPECT_TRUE(text->isSelected());
    EXPECT_EQ(surface()->psUndoRedoArray().size(), 1u);
    EXPECT_EQ(hosting().getCurrentPSEditStatus(), 2);
}

// One press of delete removes the whole selection, but its history holds a step for each item, so
// undo and redo move one item at a time.
TEST_F(ViewerHostingTest, ThreeDeletesUndoOnePerStep) {
    open();
    enterEditMode();
    // The lines run from x = 60 to 100, 160 to 200 and 260 to 300, each from y = 150 to 350. The
    // selection drag below spans 20 to 360 by 100 to 420 and so encloses all three.
    for (const double x : {60.0, 160.0, 260.0}) drawLine({x, 150}, {x + 40, 350});
    ASSERT_EQ(items().size(), 3u);
    ASSERT_TRUE(press(kSelect));
    ASSERT_TRUE(driver.drag({20, 100}, {360, 420}, 5)) << "a rubber band around the three";
    driver.settle();
    ASSERT_TRUE(press(kDelete));
    EXPECT_TRUE(items().empty());
    for (size_t restored = 1; restored <= 3; ++restored) {
        ASSERT_TRUE(press(kUndo));
        EXPECT_EQ(items().size(), restored);
    }
    // With the three restored, one redo deletes a single item again: 3 becomes 2.
    ASSERT_TRUE(press(kRedo));
    EXPECT_EQ(items().size(), 2u);
}

TEST_F(ViewerHostingTest, UndoWhilePageShowsItsLowQualityImageDoesNothing) {
    open();
    enterEditMode();
    drawLine({60, 150}, {300, 350});
    ASSERT_EQ(items().size(), 1u);
    // The page shown again: its low-quality image first, the surface taken out.
    PageNotices::post(ImageThumbView::kImageDidDownloadNotification2, 0);
    // Settling handles the notice but does not wait out the full-image delay, so the page is
    // caught between its two images.
    driver.settle();
    ASSERT_FALSE(surface());
    // There is no surface to undo on at this moment; the press must be harmless and leave the line
    // in the page record.
    ASSERT_TRUE(press(kUndo));
    EXPECT_EQ(items().size(), 1u);
    driver.wait(ImageScrollView::kFullImageDelay);
    ASSERT_TRUE(surface());
    ASSERT_TRUE(press(kUndo));
    // The line outlives the old surface because it is kept in the viewer's page record, while the
    // undo steps belonged to the surface that was taken out.
    EXPECT_EQ(items().size(), 1u) << "the new surface starts its own history";
}

TEST_F(ViewerHostingTest, TheStripRisesAboveTheEditBarAndReturnsToItsPlace) {
    open();
    const auto& strip = viewer->imageThumbView();
    ASSERT_TRUE(strip);
    // Copied by value before editing starts, since the strip's own frame changes as it rises.
    const pf::Rect resting = strip->frame();
    // The second round shows that the shift does not add up: the strip stands 48 points above its
    // resting place again, not 96.
    for (int round = 0; round < 2; ++round) {
        enterEditMode();
        EXPECT_EQ(strip->frame().minY(), resting.minY() - 48);
        EXPECT_LE(strip->frame().maxY(), bar().frame().minY());
        ASSERT_TRUE(driver.tapBarButton(ViewerAnnotationHosting::kNoteItemLabel));
        EXPECT_FALSE(viewer->isPSEditing());
        EXPECT_TRUE(bar().isHidden());
        EXPECT_EQ(strip->frame(), resting) << "round " << round;
    }
    // Hidden and shown again while editing, the strip rests above the bar.
    enterEditMode();
    viewer->hideNavigationBar();
    driver.settle();
    viewer->showNavigationBar();
    driver.settle();
    EXPECT_EQ(strip->frame().minY(), resting.minY() - 48);
    // A layout pass during editing must keep the raised position, neither dropping the strip back
    // nor raising it a second time.
    viewer->updateLayout();
    EXPECT_EQ(strip->frame().minY(), resting.minY() - 48) << "and after a layout";
}

TEST_F(ViewerHostingTest, PagesMoveAgainOnceEditModeIsLeftWithADrawingTool) {
    open();
    enterEditMode();
    ASSERT_TRUE(press(kRect));
    ASSERT_FALSE(viewer->pagingScrollView()->isScrollEnabled());
    ASSERT_TRUE(driver.tapBarButton(ViewerAnnotationHosting::kNoteItemLabel));
    EXPECT_TRUE(viewer->pagingScrollView()->isScrollEnabled());
    // Two scroll views are involved, the one that turns pages and the page's own, and both must
    // move again.
    const auto page = currentPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isScrollEnabled());
    enterEditMode();
    // The chosen tool survives leaving edit mode, so entering it again holds the pages still
    // without another press.
    EXPECT_FALSE(viewer->pagingScrollView()->isScrollEnabled()) << "the rectangle tool is back";
}

// The edition decides both the button and the surfaces; the server's switch takes away only the
// button. In the second case the button is therefore missing while an adopted page still gets its
// delegate.
TEST_F(ViewerHostingTest, TheButtonAndTheSurfacesComeOnlyWithTheEditionAndTheServersConsent) {
    struct Case {
        bool edition;
        bool disabledByServer;
        bool button;
        bool surfaces;
    };
    for (const Case c : {Case{true, false, true, true}, Case{true, true, false, true}, Case{false, false, false, false}}) {
        // Both flags are set before the controller is created and pushed, so that it meets them
        // from the start.
        config->hasPhotoShop = c.edition;
        record->disablePDFNote = c.disabledByServer;
        auto frame = std::make_shared<ImageViewController>();
        navigation->pushViewController(frame, false);
        driver.settle();
        EXPECT_EQ(driver.isShowing(ViewerAnnotationHosting::kNoteItemLabel), c.button) << c.edition << c.disabledByServer;
        auto page = ImageScrollView::make({0, 0, 100, 100});
        // Adopting a page is what connects it to the editor: the page's host has a delegate
        // afterwards only if the edition includes annotations.
        frame->annotationHosting().adoptPage(*page);
        EXPECT_EQ(page->annotationHost().psDelegate() != nullptr, c.surfaces) << c.edition << c.disabledByServer;
        EXPECT_TRUE(frame->isPsEditBarViewHidden());
        (void)navigation->popViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(ViewerHostingTest, TheScreensAnswersToTheEditorsQuestions) {
    open();
    ViewerAnnotationHosting& answers = hosting();
    // Page records: none outside the document, and no size stored for such a question.
    EXPECT_FALSE(answers.getXmlDataImageArrayFromIndex(-1, {10, 10}));
    // The document has one page, so index 1 is already past the end, as -1 is before the start.
    EXPECT_FALSE(answers.getXmlDataImageArrayFromIndex(1, {10, 10}));
    EXPECT_EQ(viewer->psXmlDataArray()[0]->imgSize(), (pf::Size{620, 877})) << "stored by the page's surface";
    // For a valid index the question also has an effect: it stores the given size, fractions
    // included, in the page record.
    EXPECT_EQ(answers.getXmlDataImageArrayFromIndex(0, {1240.7, 1753.9}), viewer->psXmlDataArray()[0]->psImageArray());
    EXPECT_EQ(viewer->psXmlDataArray()[0]->imgSize(), (pf::Size{1240.7, 1753.9}));
    // The text editor's back colour is the bar's, opaque; a new one keeps the bar's alpha.
    bar().setPsDrawTextBackColor(pf::Color(1, 1, 0, 0.5));
    // The bar holds alpha 0.5, yet the editor is given 1. In the other direction the editor's
    // opaque blue takes over the bar's 0.5, so the transparency is not lost by a visit to the
    // editor.
    EXPECT_EQ(answers.getPSDrawTextBackColorForTextEditor(), pf::Color(1, 1, 0, 1));
    answers.setPSDrawTextBackColorForTextEditor(pf::Color(0, 0, 1, 1));
    EXPECT_EQ(bar().psDrawTextBackColor(), pf::Color(0, 0, 1, 0.5));
    answers.setPSDrawColorForTextEditor(pf::Color(0, 1, 0));
    // Button 0 shows the drawing colour in a tagged subview, so a colour set from the text editor
    // must appear there.
    EXPECT_EQ(bar().btnArray()[0]->viewWithTag(PSEditBarView::kSwatchTag)->backgroundColor(), pf::Color(0, 1, 0));
    // A status is the index of its button.
    answers.setCurrentPSEditStatusTo(5);
    EXPECT_EQ(answers.getCurrentPSEditStatus(), 5);
    answers.setCurrentPSEditStatusTo(11);
    // The last button has index 10, so 11 is the first value out of range; the status stays at 5.
    EXPECT_EQ(answers.getCurrentPSEditStatus(), 5) << "no such button";
}

// A picture of the viewer in edit mode with a line, a rectangle, a curve and a text, for a
// person to look at (build/test-output/viewer), with the English texts.
TEST_F(ViewerHostingTest, DrawsTheViewerInEditMode) {
    const auto strings = pf::Bundle::main().pathForResource("strings/en.strings");
    // With the English texts loaded, the editor's button is reached through savebtn() below
    // instead of by its text key.
    ASSERT_TRUE(strings && pf::Localization::loadFile(*strings));
    open();
    enterEditMode();
    viewer->fixBar();
    drawLine({40, 130}, {330, 180});
    ASSERT_TRUE(press(kRect));
    ASSERT_TRUE(driver.drag({60, 220}, {250, 330}, 5));
    ASSERT_TRUE(press(kCurve));
    ASSERT_TRUE(driver.drag({70, 400}, {320, 460}, 12));
    ASSERT_TRUE(press(kText));
    ASSERT_TRUE(driver.tapAt({200, 250}));
    const auto editors = driver.findAllOfType<PSTextEditorView>();
    ASSERT_EQ(editors.size(), 1u);
    ASSERT_TRUE(driver.tap(std::static_pointer_cast<pf::View>(editors.front()->contentTxtView())));
    ASSERT_TRUE(driver.typeText("Totals?"));
    ASSERT_TRUE(driver.tap(std::static_pointer_cast<pf::View>(editors.front()->savebtn())));
    driver.settle();
    // One item for each tool used: line, rectangle, curve and text.
    EXPECT_EQ(items().size(), 4u);
    // The folder is relative to the directory the tests are started in; creating it again on a
    // later run is not an error.
    const auto folder = std::filesystem::current_path() / "test-output" / "viewer";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(pf::Renderer::writePNG(*window, (folder / "annotation-edit-mode.png").string(), 2));
}

}  // namespace
}  // namespace qv::test
