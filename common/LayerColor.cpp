/*
 * Resolves against the main screen, so call again after an appearance change.
 */
#include "common/LayerColor.h"

#include "platform/ui/Screen.h"

namespace qv {

pf::Color layerColorNow(const pf::Color& color) { return pf::Color(color.resolved(pf::Screen::main().appearance())); }

}  // namespace qv
