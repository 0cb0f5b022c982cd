#pragma once
// What a shape asks the editing surface it lies on. Main thread only.

#include "platform/graphics/Geometry.h"

namespace qv {

class PSDrawBaseViewDelegate {
public:
    virtual ~PSDrawBaseViewDelegate() = default;
    // The surface's bounds: the page image's rectangle in its own pixels.
    virtual pf::Rect getViewBounds() const = 0;
    // min(bounds width, bounds height) ÷ 600: handle sizes keep their size relative to the page.
    virtual double getSizeProportion() const = 0;
    // Redraws the whole drawing layer.
    virtual void setViewNeedDisplay() = 0;
    virtual bool isViewFixedPSDrawBaseDelegate() const { return false; }
};

}  // namespace qv
