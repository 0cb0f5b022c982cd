#pragma once
// What the colour and line-width dialog reads its starting values from and hands its choice to:
// the tool bar and the text editor dialog. Main thread only.

#include "platform/graphics/Color.h"

namespace qv {

class PSColorSelectViewDelegate {
public:
    virtual ~PSColorSelectViewDelegate() = default;
    virtual pf::Color PSColorSelectViewColor() const = 0;
    virtual void setPSColorSelectViewColor(const pf::Color& color) = 0;
    virtual double PSColorSelectViewLineWidth() const = 0;
    virtual void setPSColorSelectViewLineWidth(double width) = 0;
    // The choice is complete: apply it.
    virtual void changeSelectedImageColorAndWidth() = 0;
};

}  // namespace qv
