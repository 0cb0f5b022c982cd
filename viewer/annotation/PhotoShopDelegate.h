#pragma once
// The annotation controller (the viewer screen), as the editing surface, the page view and the
// tool bar ask it. Every operation is optional: the defaults answer nothing and do nothing.
// Main thread only.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>

namespace qv {

class PhotoShopLayer;
class PSShapeList;
class PSTextEditorViewDelegate;

class PhotoShopDelegate {
public:
    virtual ~PhotoShopDelegate() = default;

    // The tool bar's edit status: 1 drag, 2 select, 3 text, 4 line, 5 curve, 6 rect.
    virtual int32_t getCurrentPSEditStatus() const { return 0; }
    virtual bool getisPSEditing() const { return false; }
    virtual void scrollCanMove() {}
    virtual void scrollCannotMove() {}
    virtual pf::Color getPsDrawColor() const { return pf::Color(1, 0, 0); }
    // In screen units; the surface multiplies it into image units.
    virtual double getPsDrawLineWidth() const { return 3; }
    virtual double getPSDrawTextSize() const { return 20; }
    virtual int64_t getPSDrawTextType() const { return 0; }
    virtual pf::Color getPSDrawTextBackColor() const { return pf::Color::white(); }
    virtual void deleteCurrentSelectedView() {}
    // Switches the tool as if its tool bar button were pressed.
    virtual void setCurrentPSEditStatusTo(int32_t /*status*/) {}
    virtual std::shared_ptr<PSTextEditorViewDelegate> getPSTextEditorViewDelegate() { return nullptr; }
    // The shape list of the page; records the image size in the page's record.
    virtual std::shared_ptr<PSShapeList> getXmlDataImageArrayFromIndex(int64_t /*pageIndex*/, pf::Size /*imageSize*/) {
        return nullptr;
    }
    virtual void undoStep() {}
    virtual void redoStep() {}
    virtual void savePSInfo() {}
    virtual void unselectedPSInfo() {}
    virtual bool isViewFixedPSDelegate() const { return false; }
    virtual void changeSelectedImageColorAndWidthPS() {}
    virtual bool canShowLineWidthSelected() const { return true; }
    virtual std::shared_ptr<PhotoShopLayer> getSimpleOnePSLayer() { return nullptr; }
};

}  // namespace qv
