#pragma once
// The editing surface of one shown page: its bounds are the page image's pixels, it shares the
// page's shape list with the page record, and it turns one-finger touches into shapes,
// selections, moves and stretches by the tool bar's edit status (2 select, 3 text, 4 line,
// 5 curve, 6 rect; other statuses are ignored). It keeps the undo/redo commands of added and
// deleted shapes; the viewer's one drawing layer paints the page and the shapes.
//
// A gesture: begin (a new shape or rubber band joins the list's end, or a selected shape is
// pressed) → moves (the shape grows, redrawing only its old and new area; a pressed shape
// follows) → end (a shape of no extent is dropped; a kept one gets an add command; a line or
// rectangle switches the tool to select). A move or end that finds the list empty, or a last
// item of another kind than the status draws, is ignored.
//
// Main thread only; each touch step holds the list's monitor for its whole run.

#include "viewer/annotation/PSDrawBaseViewDelegate.h"
#include "viewer/annotation/PhotoShopLayerDelegate.h"

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

class PSDrawBaseView;
class PSDrawItem;
class PSShapeList;
class PSTextShowLayer;
class PSUnitUndoRedo;
class PhotoShopDelegate;
class PhotoShopLayer;

class UIImageViewForPSEdit : public pf::View, public PSDrawBaseViewDelegate, public PhotoShopLayerDelegate {
public:
    static constexpr double kSizeProportionBase = 600;
    static constexpr double kLineWidthProportionBase = 768;
    static constexpr double kCurveStep = 4;  // × the size proportion

    static std::shared_ptr<UIImageViewForPSEdit> create();

    // Attaches the viewer's one layer to this surface (detaching it from the one before).
    void setStatusForPsLayer(const std::shared_ptr<PhotoShopLayer>& layer);
    const std::shared_ptr<PhotoShopLayer>& psLayer() const { return psLayer_; }
    const std::shared_ptr<PSShapeList>& psImageArray() const { return psImageArray_; }
    void setPsImageArray(std::shared_ptr<PSShapeList> list) { psImageArray_ = std::move(list); }
    std::shared_ptr<PhotoShopDelegate> psDelegate() const { return psDelegate_.lock(); }
    void setPsDelegate(std::weak_ptr<PhotoShopDelegate> delegate) { psDelegate_ = std::move(delegate); }
    const pf::Image& image() const { return image_; }
    void setImage(pf::Image image) { image_ = std::move(image); }

    // ---- a gesture's three steps, by the edit status
    void touchesBeganWithEditStatus(const pf::Touches& touches, int32_t status);
    void touchesMovedWithEditStatus(const pf::Touches& touches, int32_t status);
    void touchesEndedWithEditStatus(const pf::Touches& touches, int32_t status);
    const std::optional<pf::Touches>& savedtouches() const { return savedtouches_; }
    const std::shared_ptr<PSDrawBaseView>& currentChangingView() const { return currentChangingView_; }

    // ---- undo and redo
    const std::vector<std::shared_ptr<PSUnitUndoRedo>>& psUndoRedoArray() const { return psUndoRedoArray_; }
    int64_t currentUndoRedoIndex() const { return currentUndoRedoIndex_; }
    void setCurrentUndoRedoIndex(int64_t index) { currentUndoRedoIndex_ = index; }
    // Drops the commands past the cursor, appends the command and moves the cursor onto it.
    void psUndoRedoArrayAddObject(std::shared_ptr<PSUnitUndoRedo> command);
    // Applies the command and turns it into its opposite.
    void revert(PSUnitUndoRedo& command);
    // One step back or forward; nothing at either end.
    void undoStep();
    void redoStep();
    // Removes every selected shape, each with a delete command of its own.
    void deleteSelectedShapes();

    void unselectAllPSInfo();
    double getSizeProportion() const override;
    double linewidthproportion() const;

    // ---- the shapes' questions
    pf::Rect getViewBounds() const override { return bounds(); }
    void setViewNeedDisplay() override;
    bool isViewFixedPSDrawBaseDelegate() const override;
    // ---- the layer's questions
    std::shared_ptr<PSShapeList> getPSImageArray() const override { return psImageArray_; }
    const pf::Image& getUIImageLast() const override { return image_; }

private:
    UIImageViewForPSEdit() = default;
    std::shared_ptr<UIImageViewForPSEdit> selfPointer();
    void redrawArea(const pf::Rect& area);
    // Runs `step` at the touch's point under the list's monitor, for statuses 2 to 6.
    void runTouchStep(const pf::Touches& touches, int32_t status, const std::function<void(pf::Point)>& step);
    // The last item of the list when it is of type T.
    template <class T>
    std::shared_ptr<T> lastItemOf() const;
    void beginSelect(pf::Point point);
    void beginShape(int32_t status, pf::Point point);
    void moveSelect(pf::Point point);
    void moveShape(int32_t status, pf::Point point);
    void endSelect(pf::Point point, int tapCount);
    void endText(pf::Point point);
    void endShape(int32_t status, pf::Point point);
    // The curve's point when it lies far enough from the last kept one; true when kept.
    bool appendCurvePoint(pf::Point point);
    // Removes the last item; records an add command and switches to select when asked.
    void keepOrDrop(bool keep, bool switchToSelect);
    void openTextEditor(const std::shared_ptr<PSTextShowLayer>& text, bool existing);

    std::shared_ptr<PSShapeList> psImageArray_;
    std::weak_ptr<PhotoShopDelegate> psDelegate_;
    pf::Image image_;
    std::shared_ptr<PhotoShopLayer> psLayer_;
    std::vector<std::shared_ptr<PSUnitUndoRedo>> psUndoRedoArray_;
    int64_t currentUndoRedoIndex_ = -1;
    std::optional<pf::Touches> savedtouches_;
    std::shared_ptr<PSDrawBaseView> currentChangingView_;
};

}  // namespace qv
