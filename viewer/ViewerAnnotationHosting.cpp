/*
 * Runs the annotation mode of a page viewer, standing between the screen, the edit bar and the
 * annotation host of the current page. Bar and pages call it as their delegate; it sends undo,
 * redo, delete and colour changes to the current page and answers questions about colour, width
 * and text from the bar. isPSEditing_ is the switch that the bar's visibility, the note item's
 * look and page scrolling depend on. The screen is held weakly, so calls that need it do nothing
 * or give a default once it is gone, and settings fall back to the delegate's defaults until
 * buildEditBar has run.
 */
#include "viewer/ViewerAnnotationHosting.h"

#include "viewer/ImageScrollView.h"
#include "viewer/ImageThumbView.h"
#include "viewer/ImageViewController.h"
#include "viewer/annotation/AnnotationNotesXml.h"
#include "viewer/annotation/PSColorSelectView.h"
#include "viewer/annotation/PSEditBarButton.h"
#include "viewer/annotation/PSEditBarView.h"
#include "viewer/annotation/PSTextEditorView.h"
#include "viewer/annotation/PSXMLDataObject.h"
#include "viewer/annotation/PhotoShopLayer.h"

#include "common/PickerDialogIOS7.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ScrollView.h"

namespace qv {

namespace {

// Where the edit bar sits until the first layout.
const pf::Rect kFirstEditBarFrame{0, 720, 1024, 48};
const pf::Color kNoteItemTint = pf::Color::fromRgb255(0, 140, 252);
// The edit status under which pages may still be scrolled while the mode is on.
constexpr int32_t kDragStatus = 1;

bool editionHasEditor() {
    const auto config = commonAppDelegate::config();
    // A configuration that is not there counts as an edition without the editor.
    return config && config->hasPhotoShop;
}

}  // namespace

std::shared_ptr<ViewerAnnotationHosting> ViewerAnnotationHosting::create(std::weak_ptr<ImageViewController> frame) {
    // The object needs a shared_ptr as owner from the start: buildEditBar, noteItem and adoptPage
    // call shared_from_this, which throws without one.
    return std::shared_ptr<ViewerAnnotationHosting>(new ViewerAnnotationHosting(std::move(frame)));
}

// ---- building and layout

void ViewerAnnotationHosting::buildEditBar(pf::View& frameView) {
    psEditBarView_ = PSEditBarView::create(kFirstEditBarFrame);
    psEditBarView_->setPsDelegate(std::static_pointer_cast<PhotoShopDelegate>(shared_from_this()));
    // The mode may have been set before the bar existed, so the new bar takes its visibility from
    // the flag instead of starting hidden.
    psEditBarView_->setHidden(!isPSEditing_);
    frameView.addSubview(psEditBarView_);
}

bool ViewerAnnotationHosting::offersNoteItem() const {
    const auto record = commonAppDelegate::configDefine();
    // Only a record that is present and has disablePDFNote set takes the item away; without a
    // record the edition alone decides.
    return editionHasEditor() && !(record && record->disablePDFNote.load());
}

const std::shared_ptr<pf::BarButtonItem>& ViewerAnnotationHosting::noteItem() {
    if (!barButtonItemPhotoEditBar_) {
        // This object keeps the item and the item keeps its handler, so a strong pointer in the
        // handler would close a cycle and neither would be freed.
        std::weak_ptr<ViewerAnnotationHosting> weak = shared_from_this();
        barButtonItemPhotoEditBar_ = std::make_shared<pf::BarButtonItem>(
            pf::localized(kNoteItemLabel), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
                if (auto self = weak.lock()) self->goToPhotoEdit();
            });
        barButtonItemPhotoEditBar_->setAccessibilityLabel(kNoteItemLabel);
        // This must follow the assignment, because refreshNoteItem returns at once while there is
        // no item. It also replaces the plain style given above when the mode is already on.
        refreshNoteItem();
    }
    return barButtonItemPhotoEditBar_;
}

void ViewerAnnotationHosting::adoptPage(ImageScrollView& page) {
    // In an edition without the editor the page is not given this object as its delegate.
    if (editionHasEditor()) page.annotationHost().setPsDelegate(std::static_pointer_cast<PhotoShopDelegate>(shared_from_this()));
}

void ViewerAnnotationHosting::layOut(pf::View& frameView) {
    const pf::Rect screen = QVCommon::getMainScreenBounds();
    if (psEditBarView_) {
        // Replaces the provisional first frame with a strip along the bottom edge, as wide as the
        // screen is now, before the bar arranges its contents.
        psEditBarView_->setFrame({screen.minX(), screen.maxY() - kEditBarHeight, screen.width(), kEditBarHeight});
        psEditBarView_->updateLayout();
    }
    for (const auto& subview : frameView.subviews()) {
        auto colorDialog = std::dynamic_pointer_cast<PSColorSelectView>(subview);
        auto textEditor = std::dynamic_pointer_cast<PSTextEditorView>(subview);
        // A subview is at most one of the two kinds, and anything else keeps its frame.
        if (!colorDialog && !textEditor) continue;
        subview->setFrame(screen);
        subview->setNeedsDisplay();
        if (colorDialog) colorDialog->updateLayout();
        if (textEditor) textEditor->updateLayout();
        // Stops at the first dialog found, so one call lays out no more than one.
        break;
    }
}

void ViewerAnnotationHosting::screenWillTurn(pf::View& frameView) {
    for (const auto& subview : frameView.subviews()) {
        const auto editor = std::dynamic_pointer_cast<PSTextEditorView>(subview);
        // Unlike layOut, this loop goes on after a match; an editor without a picker is passed
        // over.
        if (editor && editor->pickerDialogIOS7()) editor->pickerDialogIOS7()->willAnimateRotationToInterfaceOrientationForPlovikIOS8();
    }
}

void ViewerAnnotationHosting::refreshNoteItem() {
    if (!barButtonItemPhotoEditBar_) return;
    barButtonItemPhotoEditBar_->setStyle(isPSEditing_ ? pf::BarButtonItemStyle::Done : pf::BarButtonItemStyle::Plain);
    barButtonItemPhotoEditBar_->setTintColor(isPSEditing_ ? pf::Color::white() : kNoteItemTint);
}

bool ViewerAnnotationHosting::isEditBarHidden() const {
    // The answer is also "hidden" before the bar is built and in an edition without the editor,
    // whatever the bar's own flag says.
    return !psEditBarView_ || !editionHasEditor() || psEditBarView_->isHidden();
}

// ---- annotation mode

void ViewerAnnotationHosting::goToPhotoEdit() {
    const auto frame = frame_.lock();
    if (!frame) return;
    // The mode is toggled directly when the screen permits it or the flag is set; otherwise this
    // method only asks the screen for its dialog and does not toggle anything itself.
    if (frame->canPressPSEdit() || isFirstShowDialogDeleteXmlFile_) {
        forceGoToPhotoEdit();
    } else {
        frame->showDialogDeleteXmlFile();
    }
}

double ViewerAnnotationHosting::stripRise() {
    // The distance the thumbnail strip must move to clear the edit bar, with the inset added on
    // screens of the tall kind.
    return kEditBarHeight + (QVCommon::isIphoneXOverScreenSize() ? ImageViewController::kTallScreenInset : 0);
}

void ViewerAnnotationHosting::forceGoToPhotoEdit() {
    isPSEditing_ = !isPSEditing_;
    // The flag has already been flipped here, so the selection is dropped on leaving the mode, not
    // on entering it.
    if (!isPSEditing_) unselectedPSInfo();
    // The tools other than drag hold the pages still only while the bar shows them.
    setScrollingEnabled(!isPSEditing_ || getCurrentPSEditStatus() == kDragStatus);
    showEditBar();
    const auto frame = frame_.lock();
    // Without the screen the mode and the bar have still been switched; only the strip and the
    // navigation bar's timing are left out.
    if (!frame) return;
    if (const auto& strip = frame->imageThumbView()) {
        pf::Rect place = strip->frame();
        // y grows downwards, so entering lifts the strip and leaving lowers it by the same amount.
        // With a rise of 48, a strip at 600 goes to 552 and back to 600. The move is relative, so
        // each entry needs its matching exit or the strip drifts.
        place.origin.y += isPSEditing_ ? -stripRise() : stripRise();
        strip->setFrame(place);
    }
    frame->rescheduleHideNavigationBar();
}

void ViewerAnnotationHosting::setIsPSEditing(bool editing) {
    // Sets the flag and shows the result, but does not touch the selection, the scrolling or the
    // strip's place as forceGoToPhotoEdit does. A caller that needs those must see to them itself.
    isPSEditing_ = editing;
    showEditBar();
}

void ViewerAnnotationHosting::showEditBar() {
    // The item gets its new style and tint before the navigation bar is refreshed, so that the
    // refresh meets it in its final look.
    refreshNoteItem();
    if (const auto frame = frame_.lock()) frame->refreshNavigationBar();
    if (psEditBarView_) psEditBarView_->setHidden(!isPSEditing_);
}

// ---- the screen's notes

std::string ViewerAnnotationHosting::createUploadXmlDataFromXmlDataArray() const {
    return AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(psXmlDataArray_);
}

bool ViewerAnnotationHosting::isNullContentInXML(const std::optional<std::string>& xml) {
    return AnnotationNotesXml::isNullContentInXML(xml);
}

std::shared_ptr<PSShapeList> ViewerAnnotationHosting::getXmlDataImageArrayFromIndex(int64_t pageIndex, pf::Size imageSize) {
    // An index outside the array gives null just as an empty slot does, so callers must be ready
    // for a page without notes.
    if (pageIndex < 0 || pageIndex >= static_cast<int64_t>(psXmlDataArray_.size())) return nullptr;
    const auto& record = psXmlDataArray_[static_cast<size_t>(pageIndex)];
    if (!record) return nullptr;
    // This writes into the stored record: the size stays there after the call until another call
    // replaces it.
    record->setImgSize(imageSize);
    return record->psImageArray();
}

std::shared_ptr<PhotoShopLayer> ViewerAnnotationHosting::getSimpleOnePSLayer() {
    // The layer is made on first use and then kept, so callers share a single one.
    if (!simpleOnePSLayer_) simpleOnePSLayer_ = std::make_shared<PhotoShopLayer>();
    return simpleOnePSLayer_;
}

// ---- the page on screen

std::shared_ptr<ImageScrollView> ViewerAnnotationHosting::currentPageView() const {
    const auto frame = frame_.lock();
    if (!frame) return nullptr;
    for (const auto& page : frame->visiblePages()) {
        // Several pages can be visible at once, so the current one is picked by its index. When it
        // is not among them the result is null, which the forwarding methods below take as nothing
        // to do.
        if (static_cast<int64_t>(page->index()) == frame->currentPageIndex()) return page;
    }
    return nullptr;
}

void ViewerAnnotationHosting::setScrollingEnabled(bool enabled) {
    const auto frame = frame_.lock();
    if (!frame) return;
    // A drag can reach the pager or the page's own scroll view, so both are switched together.
    // Visible pages other than the current one keep their setting.
    if (const auto& pager = frame->pagingScrollView()) pager->setScrollEnabled(enabled);
    if (const auto page = currentPageView()) page->setScrollEnabled(enabled);
}

void ViewerAnnotationHosting::deleteCurrentSelectedView() {
    if (const auto page = currentPageView()) page->annotationHost().deleteSelectedViewForPS();
}

void ViewerAnnotationHosting::undoStep() {
    if (const auto page = currentPageView()) page->annotationHost().undoStepForPS();
}

void ViewerAnnotationHosting::redoStep() {
    if (const auto page = currentPageView()) page->annotationHost().redoStepForPS();
}

void ViewerAnnotationHosting::unselectedPSInfo() {
    if (const auto page = currentPageView()) page->annotationHost().unselectedPSInfoForPS();
}

void ViewerAnnotationHosting::changeSelectedImageColorAndWidthPS() {
    const auto page = currentPageView();
    // Colour and width come from the bar and go to the page, so both must be there.
    if (page && psEditBarView_) {
        page->annotationHost().updateCurrentColorAndWidth(psEditBarView_->psDrawColor(), psEditBarView_->psDrawLineWidth());
    }
}

bool ViewerAnnotationHosting::canShowLineWidthSelected() const {
    const auto page = currentPageView();
    // Without a current page the answer is true, so only a page that objects can turn it off.
    return !page || page->annotationHost().canShowLineWidthSelectedImage();
}

void ViewerAnnotationHosting::showCurrentEditingTextShowView(const std::string& text) {
    if (const auto page = currentPageView()) page->annotationHost().showCurrentEditingTextShowViewInImageScroll(text);
}

void ViewerAnnotationHosting::savePSInfo() {
    if (const auto frame = frame_.lock()) frame->savePSInfo();
}

bool ViewerAnnotationHosting::isViewFixedPSDelegate() const {
    const auto frame = frame_.lock();
    // A screen that is gone counts as one whose bar is not fixed.
    return frame && frame->barFixed();
}

// ---- the edit bar's settings

int32_t ViewerAnnotationHosting::getCurrentPSEditStatus() const { return psEditBarView_ ? psEditBarView_->editStatus() : 0; }

void ViewerAnnotationHosting::setCurrentPSEditStatusTo(int32_t status) {
    // The status serves as an index into the bar's buttons: with 5 buttons 0 to 4 are accepted,
    // and any other value is ignored.
    if (!psEditBarView_ || status < 0 || status >= static_cast<int32_t>(psEditBarView_->btnArray().size())) return;
    // The change goes through the bar's click handling, so it takes the same path as a click on
    // that button.
    psEditBarView_->clickEditBtn(*psEditBarView_->btnArray()[static_cast<size_t>(status)]);
}

pf::Color ViewerAnnotationHosting::getPsDrawColor() const {
    // The base class is named outright in the fallback; a plain call would come back to this
    // override and recurse without end. The getters below follow the same pattern.
    return psEditBarView_ ? psEditBarView_->psDrawColor() : PhotoShopDelegate::getPsDrawColor();
}

double ViewerAnnotationHosting::getPsDrawLineWidth() const {
    return psEditBarView_ ? psEditBarView_->psDrawLineWidth() : PhotoShopDelegate::getPsDrawLineWidth();
}

double ViewerAnnotationHosting::getPSDrawTextSize() const {
    return psEditBarView_ ? psEditBarView_->psDrawTextSize() : PhotoShopDelegate::getPSDrawTextSize();
}

int64_t ViewerAnnotationHosting::getPSDrawTextType() const {
    return psEditBarView_ ? psEditBarView_->psDrawTextType() : PhotoShopDelegate::getPSDrawTextType();
}

pf::Color ViewerAnnotationHosting::getPSDrawTextBackColor() const {
    return psEditBarView_ ? psEditBarView_->psDrawTextBackColor() : PhotoShopDelegate::getPSDrawTextBackColor();
}

pf::Color ViewerAnnotationHosting::getPSDrawTextBackColorForTextEditor() const {
    pf::Color opaque = getPSDrawTextBackColor();
    // Only this copy is made opaque, in its light and, where present, its dark variant; the bar
    // keeps its own transparency.
    opaque.light.a = 1;
    if (opaque.dark) opaque.dark->a = 1;
    return opaque;
}

void ViewerAnnotationHosting::setPSDrawTextTypeForTextEditor(int64_t type) {
    if (psEditBarView_) psEditBarView_->setPsDrawTextType(type);
}

void ViewerAnnotationHosting::setPSDrawTextSizeForTextEditor(double size) {
    if (psEditBarView_) psEditBarView_->setPsDrawTextSize(size);
}

void ViewerAnnotationHosting::setPSDrawColorForTextEditor(const pf::Color& color) {
    if (!psEditBarView_) return;
    psEditBarView_->setPsDrawColor(color);
    psEditBarView_->refreshColorShowView();
}

void ViewerAnnotationHosting::setPSDrawTextBackColorForTextEditor(const pf::Color& color) {
    if (!psEditBarView_) return;
    // The text editor is given an opaque colour, so the bar's alpha is read first and carried
    // over: with 0.5 in the bar, a new colour of alpha 1 is stored with 0.5.
    const double alpha = psEditBarView_->psDrawTextBackColor().light.a;
    psEditBarView_->setPsDrawTextBackColor(pf::Color(color.light.r, color.light.g, color.light.b, alpha));
}

pf::InterfaceOrientation ViewerAnnotationHosting::getPDFViewControllerInterfaceOrientation() const {
    // The orientation comes from the application, so the answer does not depend on the screen
    // still being there.
    return pf::Application::shared().statusBarOrientation();
}

}  // namespace qv
