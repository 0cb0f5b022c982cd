/*
 * Sets up a page's editing surface on the shape list the controller supplies, then passes touches
 * and commands to whichever surface is shown. No surface is stored here: each call looks it up
 * again, so a replaced or removed one is no longer reached. A gesture has to start with
 * touchesBegan, which sets the flag that moves and ends require; the flag stays set until
 * makeSurface clears it, so a touch begun before the new surface cannot carry on there. Commands
 * either go to the surface or change its list in place and ask for a redraw.
 */
#include "viewer/annotation/PageAnnotationHost.h"

#include "viewer/annotation/PSShapeList.h"
#include "viewer/annotation/PSTextShowLayer.h"
#include "viewer/annotation/PSUnitUndoRedo.h"
#include "viewer/annotation/PhotoShopDelegate.h"
#include "viewer/annotation/PhotoShopLayer.h"
#include "viewer/annotation/UIImageViewForPSEdit.h"

#include <algorithm>
#include <mutex>
#include <typeinfo>

namespace qv {

namespace {

constexpr int32_t kHostDragStatus = 1;
constexpr int32_t kHostSelectStatus = 2;
constexpr int32_t kHostLastStatus = 6;

// Status 0, which editStatus answers without a controller, and the drag status fall outside the
// range, so the touch methods do not hand such touches to the surface.
bool drawsOnSurface(int32_t status) { return status >= kHostSelectStatus && status <= kHostLastStatus; }

// Skips list items that are not PSDrawBaseView shapes. The visitor must not add or remove items,
// since that would invalidate the running iteration, and no lock is taken here.
template <class Visit>
void forEachShape(PSShapeList& list, Visit visit) {
    for (const auto& item : list.items()) {
        if (auto* shape = dynamic_cast<PSDrawBaseView*>(item.get())) visit(*shape);
    }
}

}  // namespace

std::shared_ptr<UIImageViewForPSEdit> PageAnnotationHost::makeSurface(const pf::Image& image, int64_t pageIndex) {
    const auto controller = psDelegate();
    if (!controller) return nullptr;
    auto surface = UIImageViewForPSEdit::create();
    surface->setImage(image);
    const pf::Rect area({0, 0}, image.size());
    surface->setFrame(area);
    surface->setBounds(area);
    surface->setStatusForPsLayer(controller->getSimpleOnePSLayer());
    surface->setPsDelegate(controller);
    surface->setPsImageArray(controller->getXmlDataImageArrayFromIndex(pageIndex, image.size()));
    // The list may already hold shapes from an earlier showing of the page, so each is pointed at
    // the new surface and starts unselected. A controller that answers no list still gets a
    // surface.
    if (const auto& list = surface->psImageArray()) {
        forEachShape(*list, [&](PSDrawBaseView& shape) {
            shape.setDelegate(std::static_pointer_cast<PSDrawBaseViewDelegate>(surface));
            shape.setIsSelected(false);
        });
    }
    surface->setViewNeedDisplay();
    isAllowPSTouch_ = false;
    return surface;
}

std::shared_ptr<UIImageViewForPSEdit> PageAnnotationHost::shownSurface() const {
    auto shown = std::dynamic_pointer_cast<UIImageViewForPSEdit>(imageView_ ? imageView_() : nullptr);
    // The type alone is not enough: a surface that has been taken out of the page view, or put
    // into another view, is treated as absent.
    return shown && shown->superviewPointer() == &pageView_ ? shown : nullptr;
}

int32_t PageAnnotationHost::editStatus() const {
    const auto controller = psDelegate();
    return controller ? controller->getCurrentPSEditStatus() : 0;
}

std::shared_ptr<UIImageViewForPSEdit> PageAnnotationHost::touchSurface(size_t touchesInEvent) const {
    const auto controller = psDelegate();
    if (touchesInEvent >= 2 || !controller || !controller->getisPSEditing()) return nullptr;
    return shownSurface();
}

// ---- touches

bool PageAnnotationHost::touchesBegan(const pf::Touches& touches,
                                      size_t touchesInEvent) {
    const auto surface = touchSurface(touchesInEvent);
    if (!surface) return false;
    isAllowPSTouch_ = true;
    const int32_t status = editStatus();
    if (drawsOnSurface(status)) surface->touchesBeganWithEditStatus(touches, status);
    // In the drag status the answer is false, so the touch goes on to whatever handles it next.
    return status != kHostDragStatus;
}

bool PageAnnotationHost::touchesMoved(const pf::Touches& touches,
                                      size_t touchesInEvent) {
    const auto surface = touchSurface(touchesInEvent);
    if (!surface || !isAllowPSTouch_) return false;
    const int32_t status = editStatus();
    if (drawsOnSurface(status)) surface->touchesMovedWithEditStatus(touches, status);
    // Once a touch has begun here, a move is answered with true in the drag status too, unlike a
    // begin or an end.
    return true;
}

bool PageAnnotationHost::touchesEnded(const pf::Touches& touches,
                                      size_t touchesInEvent) {
    const auto surface = touchSurface(touchesInEvent);
    if (!surface || !isAllowPSTouch_) return false;
    const int32_t status = editStatus();
    if (drawsOnSurface(status)) surface->touchesEndedWithEditStatus(touches, status);
    return status != kHostDragStatus;
}

void PageAnnotationHost::zoomEnded() {
    const auto surface = shownSurface();
    if (!surface || !surface->savedtouches()) return;
    // A copy, so that the touches stay valid even if ending the gesture resets the ones the
    // surface saved.
    const pf::Touches saved = *surface->savedtouches();
    surface->touchesEndedWithEditStatus(saved, editStatus());
}

// ---- commands

void PageAnnotationHost::deleteSelectedViewForPS() {
    if (const auto surface = shownSurface()) surface->deleteSelectedShapes();
}

void PageAnnotationHost::undoStepForPS() {
    if (const auto surface = shownSurface()) surface->undoStep();
}

void PageAnnotationHost::redoStepForPS() {
    if (const auto surface = shownSurface()) surface->redoStep();
}

void PageAnnotationHost::showCurrentEditingTextShowViewInImageScroll(const std::optional<std::string>& text) {
    const auto surface = shownSurface();
    if (!surface || !surface->psImageArray() || !surface->psLayer()) return;
    auto& list = *surface->psImageArray();
    // Held to the end of the method, so the search, the undo command and the change to the list
    // happen as one step for others who take the monitor.
    std::lock_guard lock(list.monitor());
    const auto& layer = surface->psLayer();
    const std::shared_ptr<PSTextShowLayer> box = layer->currentEditingTextShowView();
    auto& items = list.items();
    const bool listed = box && std::find(items.begin(), items.end(), box) != items.end();
    const auto controller = psDelegate();
    // Four cases follow. A new box with text is added with an add command; a listed box with text
    // is changed in place without a command; a listed box without text is removed with a delete
    // command; a new box without text is simply dropped.
    if (box && text && !text->empty()) {
        if (!listed) {
            // Shapes are painted in list order, so the end of the list puts the new text on top.
            items.push_back(box);
            surface->psUndoRedoArrayAddObject(PSUnitUndoRedo::createNewControlForAdd(box));
        }
        box->setText(*text);
        if (controller) {
            box->setTextFontType(controller->getPSDrawTextType());
            // The size is scaled to image units and cut to a whole number: 20 at a proportion of
            // 1.33 is 26.6 and becomes 26.
            box->setTextFontSize(static_cast<double>(static_cast<int64_t>(controller->getPSDrawTextSize() * surface->linewidthproportion())));
            box->setTextColor(controller->getPsDrawColor());
            box->setBackColor(controller->getPSDrawTextBackColor());
            controller->setCurrentPSEditStatusTo(kHostSelectStatus);
        }
        // Comes after the tool switch, so that whatever the switch does to the selection cannot
        // undo it.
        box->setIsSelected(true);
    } else if (listed) {
        // The command shares ownership of the box, so an undo can put the same object back after
        // it leaves the list.
        surface->psUndoRedoArrayAddObject(PSUnitUndoRedo::createNewControlForDelete(box));
        std::erase(items, box);
    }
    layer->setCurrentEditingTextShowView(nullptr);
    surface->setViewNeedDisplay();
}

void PageAnnotationHost::unselectedPSInfoForPS() {
    const auto surface = shownSurface();
    if (!surface || !surface->psImageArray()) return;
    forEachShape(*surface->psImageArray(), [](PSDrawBaseView& shape) { shape.setIsSelected(false); });
    surface->setViewNeedDisplay();
}

void PageAnnotationHost::updateCurrentColorAndWidth(const pf::Color& color,
                                                    double width) {
    const auto surface = shownSurface();
    if (!surface || !surface->psImageArray()) return;
    // The shapes keep their widths in image units: 3 on screen at a proportion of 2 is stored as
    // 6.
    const double imageWidth = width * surface->linewidthproportion();
    forEachShape(*surface->psImageArray(), [&](PSDrawBaseView& shape) {
        if (shape.isSelected()) shape.updateCurrentColorAndWidthBase(color, imageWidth);
    });
    surface->setViewNeedDisplay();
}

bool PageAnnotationHost::canShowLineWidthSelectedImage() const {
    const auto surface = shownSurface();
    if (!surface || !surface->psImageArray()) return true;
    bool anySelected = false, onlyTexts = true;
    forEachShape(*surface->psImageArray(), [&](PSDrawBaseView& shape) {
        if (!shape.isSelected()) return;
        anySelected = true;
        // Compares the exact type, so a class derived from the text box would not count as a text.
        onlyTexts = onlyTexts && typeid(shape) == typeid(PSTextShowLayer);
    });
    return !(anySelected && onlyTexts);
}

}  // namespace qv
