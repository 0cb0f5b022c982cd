#pragma once
// Draws a window, or any view, with its whole tree into a bitmap: frames, bounds origins,
// transforms, alpha, hidden views, background colours, corner radii, clipping, layers (borders,
// gradients, plain shadows) and each view's own content.
//
// Order for one view: shadow → background → sublayers → own content → subviews → border, all
// clipped to the (rounded) bounds when the view clips, and composited with the view's alpha.

#include "platform/foundation/Types.h"
#include "platform/graphics/Image.h"

#include <string>

namespace pf {

class GraphicsContext;
class View;

class Renderer {
public:
    // The view at its bounds' size (its own position and transform left out), `scale` pixels per
    // point; transparent where nothing is drawn.
    static Image render(const View& view, double scale = 1);
    static Bytes renderPNG(const View& view, double scale = 1);
    // Written atomically; false (with `error`) when it cannot be written.
    static bool writePNG(const View& view, const std::string& path, double scale = 1, Error* error = nullptr);

    // Draws the view and its subtree into a context whose user space is the view's superview.
    static void drawView(GraphicsContext& context, const View& view);
};

}  // namespace pf
