#pragma once
// Layers take a colour once, as it looks in the appearance of that moment: a border or
// gradient colour made from a two-appearance colour no longer follows a later change.

#include "platform/graphics/Color.h"

namespace qv {

pf::Color layerColorNow(const pf::Color& color);

}  // namespace qv
