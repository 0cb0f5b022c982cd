/*
 * Turns the steps of a touch gesture into edits of the page's shape list and keeps the commands
 * that undo them. The three touch entry points go through runTouchStep, which filters the status,
 * locks the list and passes the point to a select, text or shape step. A shape or rubber band in
 * progress has no field of its own: it is the list's last item, found again by lastItemOf, so
 * nothing else may be appended during a gesture. A pressed shape is held in currentChangingView_
 * instead. Kept shapes and deletions become commands, which undoStep and redoStep both run through
 * revert while moving one cursor. Repaints are requested from psLayer_.
 */
#include "viewer/annotation/UIImageViewForPSEdit.h"

#include "viewer/annotation/PSCurveView.h"
#include "viewer/annotation/PSRectangleSelectView.h"
#include "viewer/annotation/PSShapeList.h"
#include "viewer/annotation/PSStraightLineView.h"
#include "viewer/annotation/PSStraightRectView.h"
#include "viewer/annotation/PSTextEditorView.h"
#include "viewer/annotation/PSTextShowLayer.h"
#include "viewer/annotation/PSUnitUndoRedo.h"
#include "viewer/annotation/PhotoShopDelegate.h"
#include "viewer/annotation/PhotoShopLayer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qv {

namespace {

// The values must stay contiguous with select lowest and rect highest, because runTouchStep
// accepts a status by testing it against these two ends.
constexpr int32_t kSelectStatus = 2;
constexpr int32_t kTextStatus = 3;
constexpr int32_t kLineStatus = 4;
constexpr int32_t kCurveStatus = 5;
constexpr int32_t kRectStatus = 6;
constexpr int kMainViewDepth = 3;  // surface → page view → pager → the viewer's main view

// Works on a copy, so the text's stored colour keeps its own alpha. The dark variant is optional
// and carries a separate alpha, so it has to be set as well.
pf::Color opaque(const std::optional<pf::Color>& color, const pf::Color& fallback) {
    pf::Color shown = color.value_or(fallback);
    shown.light.a = 1;
    if (shown.dark) shown.dark->a = 1;
    return shown;
}

// Corner 0 stays where the gesture began and the others run round the rectangle from it. With a
// start of (10, 20) and the finger at (50, 80), corner 1 is (50, 20), corner 2 is (50, 80) and
// corner 3 is (10, 80). A drag up or to the left makes corner 0 the lower or right one, so it is
// not always the top left.
void setRectCorners(PSStraightRectView& rect, pf::Point finger) {
    auto& corners = rect.getpoints();
    corners[2] = finger;
    corners[1] = {finger.x, corners[0].y};
    corners[3] = {corners[0].x, finger.y};
}

}  // namespace

// The constructor is private, so std::make_shared can't reach it. The object must be owned by a
// shared_ptr from the start because selfPointer relies on shared_from_this.
std::shared_ptr<UIImageViewForPSEdit> UIImageViewForPSEdit::create() {
    return std::shared_ptr<UIImageViewForPSEdit>(new UIImageViewForPSEdit());
}

std::shared_ptr<UIImageViewForPSEdit> UIImageViewForPSEdit::selfPointer() {
    return std::static_pointer_cast<UIImageViewForPSEdit>(shared_from_this());
}

// A null layer is stored too, which turns later redraw requests from this surface into no-ops. The
// frame is taken from the bounds as they are now, with its origin at zero so that layer and
// surface coordinates agree.
void UIImageViewForPSEdit::setStatusForPsLayer(const std::shared_ptr<PhotoShopLayer>& layer) {
    psLayer_ = layer;
    if (!layer) return;
    layer->setFrame(pf::Rect({0, 0}, bounds().size));
    layer->setPsldelegate(std::static_pointer_cast<PhotoShopLayerDelegate>(selfPointer()));
    layer->setSpeed(100);
    this->layer().addSublayer(layer);
}

// ---- scale factors and redraws

double UIImageViewForPSEdit::getSizeProportion() const {
    // Uses the shorter side: a 1200 × 1800 page gives 1200 / 600 = 2, which makes the curve step 4
    // × 2 = 8 pixels.
    return std::min(bounds().width(), bounds().height()) / kSizeProportionBase;
}

// Uses the longer side, unlike getSizeProportion: a 1536 × 1024 page gives 1536 / 768 = 2, so a
// tool width of 3 is drawn 6 pixels wide.
double UIImageViewForPSEdit::linewidthproportion() const {
    return std::max(bounds().width(), bounds().height()) / kLineWidthProportionBase;
}

void UIImageViewForPSEdit::setViewNeedDisplay() {
    if (psLayer_) psLayer_->setNeedsDisplay();
}

void UIImageViewForPSEdit::redrawArea(const pf::Rect& area) {
    if (psLayer_) psLayer_->setNeedsDisplayInRect(area);
}

// The controller is held weakly, so a controller that is gone counts as not fixed.
bool UIImageViewForPSEdit::isViewFixedPSDrawBaseDelegate() const {
    const auto controller = psDelegate();
    return controller && controller->isViewFixedPSDelegate();
}

// Asks for a full repaint only when some shape really changed, so the move steps can call it again
// without extra painting.
void UIImageViewForPSEdit::unselectAllPSInfo() {
    if (!psImageArray_) return;
    bool anySelected = false;
    for (const auto& item : psImageArray_->items()) {
        if (auto* shape = dynamic_cast<PSDrawBaseView*>(item.get()); shape && shape->isSelected()) {
            shape->setIsSelected(false);
            anySelected = true;
        }
    }
    if (anySelected) setViewNeedDisplay();
}

template <class T>
std::shared_ptr<T> UIImageViewForPSEdit::lastItemOf() const {
    if (!psImageArray_ || psImageArray_->items().empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(psImageArray_->items().back());
}

// ---- touch steps

void UIImageViewForPSEdit::runTouchStep(const pf::Touches& touches, int32_t status,
                                        const std::function<void(pf::Point)>& step) {
    // The range test lets the callers treat a status that is not select or text as line, curve or
    // rectangle without checking again. The list is tested before its monitor is locked.
    if (status < kSelectStatus || status > kRectStatus || touches.empty() || !psImageArray_) return;
    std::lock_guard lock(psImageArray_->monitor());
    // Only the first touch counts. The step runs synchronously under the lock, so the lambdas may
    // capture the callers' arguments by reference.
    step(touches.front()->locationInView(this));
}

void UIImageViewForPSEdit::touchesBeganWithEditStatus(const pf::Touches& touches, int32_t status) {
    // Stored before the status is checked, so touches of an ignored status are remembered as well,
    // until the end step resets them.
    savedtouches_ = touches;
    runTouchStep(touches, status, [&](pf::Point point) {
        if (status == kSelectStatus) beginSelect(point);
        else if (status != kTextStatus) beginShape(status, point);
    });
}

void UIImageViewForPSEdit::touchesMovedWithEditStatus(const pf::Touches& touches, int32_t status) {
    savedtouches_ = touches;
    runTouchStep(touches, status, [&](pf::Point point) {
        if (status == kSelectStatus) moveSelect(point);
        else if (status != kTextStatus) moveShape(status, point);
    });
}

void UIImageViewForPSEdit::touchesEndedWithEditStatus(const pf::Touches& touches, int32_t status) {
    savedtouches_.reset();
    runTouchStep(touches, status, [&](pf::Point point) {
        if (status == kSelectStatus) endSelect(point, touches.front()->tapCount);
        else if (status == kTextStatus) endText(point);
        else endShape(status, point);
    });
}

// ---- select

void UIImageViewForPSEdit::beginSelect(pf::Point point) {
    currentChangingView_.reset();
    auto& items = psImageArray_->items();
    // Every press status is cleared first because the search below stops at its first hit and
    // would leave older statuses on the shapes under it.
    for (const auto& item : items) {
        if (auto* shape = dynamic_cast<PSDrawBaseView*>(item.get())) shape->setCurrentPressStatus(PSDrawBaseView::kNoStatus);
    }
    // Searches from the end of the list because later items lie on top, so the uppermost shape
    // that reports a press wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto shape = std::dynamic_pointer_cast<PSDrawBaseView>(*it);
        if (!shape) continue;
        const int32_t pressed = shape->getPSSelectViewPressStatus(point);
        shape->setCurrentPressStatus(pressed);
        if (pressed == PSDrawBaseView::kNoStatus) continue;
        currentChangingView_ = shape;
        shape->setPSSelectViewPressStatusUseStartPoint(point);
        return;
    }
    // No shape was pressed, so a rubber band starts with no extent. It sits at the list's end
    // until endSelect takes it off.
    auto band = std::make_shared<PSRectangleSelectView>();
    band->setDelegate(std::static_pointer_cast<PSDrawBaseViewDelegate>(selfPointer()));
    band->setStartPoint(point);
    band->setEndPoint(point);
    items.push_back(band);
}

void UIImageViewForPSEdit::moveSelect(pf::Point point) {
    if (currentChangingView_) {
        currentChangingView_->setPSSelectViewPressStatusUseMovePoint(point);
        return;
    }
    const auto band = lastItemOf<PSRectangleSelectView>();
    if (!band) return;
    // Equal ends mean the band has not been stretched yet, so the old selection is dropped on the
    // first real move. A tap without a move keeps it for endSelect to toggle.
    if (band->startPoint() == band->endPoint()) unselectAllPSInfo();
    const pf::Rect before = band->getDrawRect();
    band->setEndPoint(point);
    redrawArea(band->getNeedDisplayRect(before, band->getDrawRect()));
}

void UIImageViewForPSEdit::endSelect(pf::Point point, int tapCount) {
    // Moving the pointer out empties the member before anything else runs, while the local one
    // keeps the shape alive to the end of the branch.
    if (const auto pressed = std::move(currentChangingView_)) {
        pressed->setPSSelectViewPressStatusUseEndPoint(point);
        pressed->setCurrentPressStatus(PSDrawBaseView::kNoStatus);
        setViewNeedDisplay();
        if (auto text = std::dynamic_pointer_cast<PSTextShowLayer>(pressed); text && tapCount == 2) openTextEditor(text, true);
        return;
    }
    const auto band = lastItemOf<PSRectangleSelectView>();
    if (!band) return;
    band->setEndPoint(point);
    const pf::Rect area = band->getDrawRect();
    setViewNeedDisplay();
    auto& items = psImageArray_->items();
    // The band is only a temporary item: it must leave the list before the loop and never gets an
    // undo command.
    items.pop_back();
    for (const auto& item : items) {
        auto* shape = dynamic_cast<PSDrawBaseView*>(item.get());
        if (!shape) continue;
        // After a drag moveSelect has already cleared the selection, so toggling simply selects
        // what the band covers. After a tap the old selection still stands, so a selected shape
        // that is hit becomes unselected, and shapes outside the area lose their selection either
        // way.
        if (shape->viewIsInRect(area)) shape->setIsSelected(!shape->isSelected());
        else if (shape->isSelected()) shape->setIsSelected(false);
    }
}

// ---- text

void UIImageViewForPSEdit::openTextEditor(const std::shared_ptr<PSTextShowLayer>& text, bool existing) {
    pf::View* mainView = this;
    // Climbs at most kMainViewDepth parents and stops early at a view without one, so the editor
    // covers the highest view reached.
    for (int depth = 0; depth < kMainViewDepth && mainView->superviewPointer(); ++depth) mainView = mainView->superviewPointer();
    const auto controller = psDelegate();
    auto editor = PSTextEditorView::create(pf::Rect({0, 0}, mainView->bounds().size));
    if (controller) editor->setDelegate(controller->getPSTextEditorViewDelegate());
    if (psLayer_) {
        psLayer_->setCurrentEditingTextShowView(text);
        text->setDelegate(std::static_pointer_cast<PSDrawBaseViewDelegate>(selfPointer()));
    }
    if (existing) {
        // Dividing by linewidthproportion turns a size in page pixels back into a page-independent
        // one: at a proportion of 2, a stored size of 47 gives (47 + 1) / 2 = 24.
        editor->initOld(text->text(), (text->textFontSize() + 1) / linewidthproportion(), text->textFontType(),
                        opaque(text->textColor(), pf::Color::black()), opaque(text->backColor(), pf::Color::white()));
    } else {
        editor->initNew();
    }
    mainView->addSubview(editor);
}

// The new text is not put in the shape list here and gets no undo command here; openTextEditor
// only hands it to the layer as the text being edited.
void UIImageViewForPSEdit::endText(pf::Point point) {
    unselectAllPSInfo();
    auto text = std::make_shared<PSTextShowLayer>();
    text->setStartPt(point);
    openTextEditor(text, false);
}

// ---- line, curve, rectangle

void UIImageViewForPSEdit::beginShape(int32_t status, pf::Point point) {
    // Without a controller there is no colour or width to draw with, so no shape is started. Both
    // are read once here, so a change of tool settings during the gesture doesn't affect this
    // shape.
    const auto controller = psDelegate();
    if (!controller) return;
    const pf::Color color = controller->getPsDrawColor();
    const double width = controller->getPsDrawLineWidth() * linewidthproportion();
    std::shared_ptr<PSStrokedShape> shape;
    if (status == kLineStatus) {
        auto line = std::make_shared<PSStraightLineView>();
        line->setStartPoint(point);
        line->setEndPoint(point);
        shape = line;
    } else if (status == kCurveStatus) {
        auto curve = std::make_shared<PSCurveView>();
        curve->pointArray().push_back(point);
        shape = curve;
    } else {
        auto rect = std::make_shared<PSStraightRectView>();
        // All four corners start at the touch point, which is why equal corners 0 and 2 later mean
        // a rectangle without extent.
        rect->getpoints().fill(point);
        shape = rect;
    }
    shape->setDelegate(std::static_pointer_cast<PSDrawBaseViewDelegate>(selfPointer()));
    shape->setDrawColor(color);
    shape->setLineWidth(width);
    psImageArray_->items().push_back(shape);
}

bool UIImageViewForPSEdit::appendCurvePoint(pf::Point point) {
    const auto curve = lastItemOf<PSCurveView>();
    if (!curve || curve->pointArray().empty()) return false;
    const pf::Point last = curve->pointArray().back();
    const double step = kCurveStep * getSizeProportion();
    // Each axis is tested on its own and must exceed the step. With a step of 8, a move of (7, 7)
    // is skipped and one of (9, 0) is kept.
    if (!(std::abs(point.x - last.x) > step || std::abs(point.y - last.y) > step)) return false;
    // The old area has to be read before the point is added, as the redraw must cover the curve
    // both before and after the change.
    const pf::Rect before = curve->getCurrentSelectRect();
    curve->pointArray().push_back(point);
    redrawArea(curve->getNeedDisplayRect(before, curve->getCurrentSelectRect()));
    return true;
}

void UIImageViewForPSEdit::moveShape(int32_t status, pf::Point point) {
    if (status == kCurveStatus) {
        const auto curve = lastItemOf<PSCurveView>();
        if (!curve) return;
        // A single point means that only the begin step has been recorded, so the old selection is
        // cleared before the curve grows.
        if (curve->pointArray().size() == 1) unselectAllPSInfo();
        appendCurvePoint(point);
        return;
    }
    // Both branches are cast to the common base so the conditional has one type. A null result
    // stays null through the cast and ends the step below.
    const auto shape = status == kLineStatus ? std::static_pointer_cast<PSStrokedShape>(lastItemOf<PSStraightLineView>())
                                             : std::static_pointer_cast<PSStrokedShape>(lastItemOf<PSStraightRectView>());
    if (!shape) return;
    const pf::Rect before = shape->getCurrentSelectRect();
    if (auto line = std::dynamic_pointer_cast<PSStraightLineView>(shape)) {
        if (line->startPoint() == line->endPoint()) unselectAllPSInfo();
        line->setEndPoint(point);
    } else {
        auto rect = std::static_pointer_cast<PSStraightRectView>(shape);
        if (rect->getpoints()[0] == rect->getpoints()[2]) unselectAllPSInfo();
        setRectCorners(*rect, point);
    }
    redrawArea(shape->getNeedDisplayRect(before, shape->getCurrentSelectRect()));
}

// Acts on the list's last item, so the caller must have just found its shape there through
// lastItemOf. A dropped shape leaves no command behind.
void UIImageViewForPSEdit::keepOrDrop(bool keep, bool switchToSelect) {
    auto& items = psImageArray_->items();
    if (!keep) {
        items.pop_back();
        return;
    }
    psUndoRedoArrayAddObject(PSUnitUndoRedo::createNewControlForAdd(items.back()));
    if (const auto controller = psDelegate(); controller && switchToSelect) controller->setCurrentPSEditStatusTo(kSelectStatus);
}

void UIImageViewForPSEdit::endShape(int32_t status, pf::Point point) {
    if (status == kCurveStatus) {
        const auto curve = lastItemOf<PSCurveView>();
        if (!curve) return;
        appendCurvePoint(point);
        // The end point may be too close to be added, so the count decides: a curve still holding
        // only its first point is dropped. The tool stays on curve, so further strokes can follow.
        keepOrDrop(curve->pointArray().size() > 1, false);
        return;
    }
    if (status == kLineStatus) {
        const auto line = lastItemOf<PSStraightLineView>();
        if (!line) return;
        const pf::Rect before = line->getCurrentSelectRect();
        line->setEndPoint(point);
        redrawArea(line->getNeedDisplayRect(before, line->getCurrentSelectRect()));
        // Compares the final points, so a line dragged out and brought back exactly to its start
        // is dropped too.
        keepOrDrop(line->startPoint() != line->endPoint(), true);
        return;
    }
    const auto rect = lastItemOf<PSStraightRectView>();
    if (!rect) return;
    const pf::Rect before = rect->getCurrentSelectRect();
    setRectCorners(*rect, point);
    redrawArea(rect->getNeedDisplayRect(before, rect->getCurrentSelectRect()));
    keepOrDrop(rect->getpoints()[0] != rect->getpoints()[2], true);
}

// ---- undo and redo

void UIImageViewForPSEdit::psUndoRedoArrayAddObject(std::shared_ptr<PSUnitUndoRedo> command) {
    while (static_cast<int64_t>(psUndoRedoArray_.size()) > currentUndoRedoIndex_ + 1) psUndoRedoArray_.pop_back();
    psUndoRedoArray_.push_back(std::move(command));
    ++currentUndoRedoIndex_;
}

// Flipping the type is what lets one method serve both directions: undoing an add removes the
// shape and leaves a delete command, and reverting that puts the shape back. The command keeps the
// shape while it is off the list.
void UIImageViewForPSEdit::revert(PSUnitUndoRedo& command) {
    if (psImageArray_) {
        auto& items = psImageArray_->items();
        if (command.cmdType == PSUnitUndoRedo::kAdd) {
            std::erase(items, command.cmdObj);
            command.cmdType = PSUnitUndoRedo::kDelete;
        } else {
            items.push_back(command.cmdObj);  // a restored shape lies on top
            command.cmdType = PSUnitUndoRedo::kAdd;
        }
    }
    if (auto* shape = dynamic_cast<PSDrawBaseView*>(command.cmdObj.get())) shape->setIsSelected(false);
    setViewNeedDisplay();
}

void UIImageViewForPSEdit::undoStep() {
    const int64_t cursor = currentUndoRedoIndex_;
    // The cursor names the last applied command, and -1 means that none is left to undo.
    if (cursor < 0 || cursor >= static_cast<int64_t>(psUndoRedoArray_.size())) return;
    revert(*psUndoRedoArray_[static_cast<size_t>(cursor)]);
    currentUndoRedoIndex_ = cursor - 1;
}

void UIImageViewForPSEdit::redoStep() {
    const int64_t cursor = currentUndoRedoIndex_;
    if (cursor < -1 || cursor + 1 >= static_cast<int64_t>(psUndoRedoArray_.size())) return;
    // Redo reverts the command just past the cursor: with two commands and the cursor at -1 it
    // runs index 0 and the cursor becomes 0.
    revert(*psUndoRedoArray_[static_cast<size_t>(cursor + 1)]);
    currentUndoRedoIndex_ = cursor + 1;
}

void UIImageViewForPSEdit::deleteSelectedShapes() {
    if (!psImageArray_) return;
    std::lock_guard lock(psImageArray_->monitor());
    auto& items = psImageArray_->items();
    bool removed = false;
    // The index advances only past kept items, since erasing slides the next one into the same
    // place. With A and B selected at 0 and 1, removing A brings B to 0, where it is tested next.
    for (size_t index = 0; index < items.size();) {
        const auto* shape = dynamic_cast<const PSDrawBaseView*>(items[index].get());
        if (!shape || !shape->isSelected()) {
            ++index;
            continue;
        }
        // Recorded before the erase, while the item is still at this index. Three deleted shapes
        // therefore take three undo steps to restore.
        psUndoRedoArrayAddObject(PSUnitUndoRedo::createNewControlForDelete(items[index]));
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
        removed = true;
    }
    if (removed) setViewNeedDisplay();
}

}  // namespace qv
