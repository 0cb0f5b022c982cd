/*
 * Replaces the base toolbar's drawing with an empty override, over a clear, non-opaque background.
 */
#include "media/CameraPicToolBar.h"

namespace qv {

CameraPicToolBar::CameraPicToolBar(pf::Rect frame) : pf::Toolbar(frame) {
    setOpaque(false);
    setBackgroundColor(pf::Color::clear());
}

void CameraPicToolBar::draw(pf::GraphicsContext& /*context*/, pf::Rect /*bounds*/) const {}

}  // namespace qv
