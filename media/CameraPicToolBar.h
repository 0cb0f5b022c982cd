#pragma once
// A tool bar that draws nothing of its own, for laying buttons over a camera picture: clear,
// not opaque, so only its items show over what lies beneath. Main thread only.

#include "platform/ui/Toolbar.h"

namespace qv {

class CameraPicToolBar : public pf::Toolbar {
public:
    explicit CameraPicToolBar(pf::Rect frame = {});
    void draw(pf::GraphicsContext& context, pf::Rect bounds) const override;
};

}  // namespace qv
