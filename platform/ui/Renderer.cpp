/*
 * Draws a view tree by mutual recursion: drawView applies a view's transform, drawWithAlpha
 * decides on visibility and compositing, and drawContents paints the view and calls drawView for
 * its subviews. Layers without a view go through drawLayerTree and drawSublayers instead.
 * Transforms and clips set at one level are undone by save and restore pairs, which must stay
 * balanced. render starts at drawWithAlpha, which is how the root's own transform drops out.
 */
#include "platform/ui/Renderer.h"

#include "platform/foundation/FileUtil.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/View.h"

namespace pf {

namespace {

// Alpha below this hides a view from drawing, as the platform treats it.
constexpr double kInvisibleAlpha = 0.01;

void drawLayerTree(GraphicsContext& context, const Layer& layer);

// Tests the colour against the context's appearance, so the appearance must be set beforehand.
void fillShape(GraphicsContext& context, const Rect& rect, double radius, const Color& color) {
    if (color.isClear(context.appearance())) return;
    context.beginPath();
    context.addRoundedRect(rect, radius);
    context.setFillColor(color);
    context.fillPath();
}

void strokeBorder(GraphicsContext& context, const Rect& rect, double radius, double width, const Color& color) {
    if (width <= 0 || color.isClear(context.appearance())) return;
    context.beginPath();
    // The stroke is centred on its path, so insetting by half the width keeps it within the rect:
    // width 2 and radius 8 give an inset of 1 and a radius of 7.
    context.addRoundedRect(rect.insetBy(width / 2, width / 2), radius > width / 2 ? radius - width / 2 : 0);
    context.setStrokeColor(color);
    context.setLineWidth(width);
    context.strokePath();
}

// A plain shadow under the shape (no blur): enough to see where a shadow falls.
void drawShadow(GraphicsContext& context, const Layer& layer, const Rect& rect, bool hasContent) {
    if (layer.shadowOpacity() <= 0 || !hasContent) return;
    Rgba c = layer.shadowColor().resolved(context.appearance());
    // Opacity scales the colour's own alpha: 0.5 on a half-transparent colour gives 0.25.
    c.a *= layer.shadowOpacity();
    Size offset = layer.shadowOffset();
    fillShape(context, rect.offsetBy(offset.width, offset.height), layer.cornerRadius(), Color(c));
}

void drawGradient(GraphicsContext& context, const GradientLayer& gradient, const Rect& rect) {
    context.saveGState();
    context.clipToRoundedRect(rect, gradient.cornerRadius());
    // Gradient points are fractions of the rect: (0.5, 1) in a 100 by 40 rect at the origin
    // becomes (50, 40).
    auto at = [&](Point unit) { return Point{rect.minX() + unit.x * rect.width(), rect.minY() + unit.y * rect.height()}; };
    context.drawLinearGradient(gradient.colors(), gradient.resolvedLocations(), at(gradient.startPoint()),
                               at(gradient.endPoint()));
    context.restoreGState();
}

void drawSublayers(GraphicsContext& context, const Layer& layer) {
    for (const auto& sublayer : layer.sublayers()) drawLayerTree(context, *sublayer);
}

// A layer that is not a view's own: its frame is in the coordinates of the layer above.
void drawLayerTree(GraphicsContext& context, const Layer& layer) {
    if (layer.isHidden() || layer.opacity() < kInvisibleAlpha || !layer.transform().affine().isInvertible()) return;
    Rect frame = layer.frame();
    Rect local(0, 0, frame.size.width, frame.size.height);
    context.saveGState();
    context.translate(frame.origin.x, frame.origin.y);
    if (!layer.transform().isIdentity()) {
        // Moves the origin to the middle so that the transform turns and scales about it, then
        // moves back.
        context.translate(local.midX(), local.midY());
        context.concatCTM(layer.transform().affine());
        context.translate(-local.midX(), -local.midY());
    }
    bool group = layer.opacity() < 1;
    // Compositing as a group stops overlapping parts from showing through one another.
    if (group) context.beginTransparencyLayer();
    drawShadow(context, layer, local, !layer.backgroundColor().isClear(context.appearance()));
    fillShape(context, local, layer.cornerRadius(), layer.backgroundColor());
    if (const auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) drawGradient(context, *gradient, local);
    // Clips only after the shadow is drawn, since the shadow may fall outside the shape.
    if (layer.masksToBounds()) context.clipToRoundedRect(local, layer.cornerRadius());
    context.saveGState();
    layer.drawInContext(context);
    context.restoreGState();
    drawSublayers(context, layer);
    strokeBorder(context, local, layer.cornerRadius(), layer.borderWidth(), layer.borderColor());
    if (group) context.endTransparencyLayer(layer.opacity());
    context.restoreGState();
}

// Everything of the view in its own coordinates (its bounds).
void drawContents(GraphicsContext& context, const View& view) {
    const Layer& layer = view.layer();
    Rect bounds = view.bounds();
    // A view's own background takes precedence over its layer's.
    Color background = view.backgroundColor().value_or(layer.backgroundColor());
    Appearance appearance = view.resolvedAppearance();
    // Comes before the shadow and background since both resolve colours through the context.
    context.setAppearance(appearance);

    drawShadow(context, layer, bounds, !background.isClear(appearance));
    fillShape(context, bounds, layer.cornerRadius(), background);
    context.saveGState();
    if (view.clipsToBounds()) context.clipToRoundedRect(bounds, layer.cornerRadius());
    // Sublayer frames are laid out from the bounds' origin, as the layer's own coordinates are.
    drawSublayers(context, layer);
    context.saveGState();
    view.draw(context, bounds);
    context.restoreGState();
    for (const auto& subview : view.subviews()) Renderer::drawView(context, *subview);
    context.restoreGState();
    // Drawing subviews sets their appearance on the context, and the border needs this view's.
    context.setAppearance(appearance);
    strokeBorder(context, bounds, layer.cornerRadius(), layer.borderWidth(), layer.borderColor());
}

void drawWithAlpha(GraphicsContext& context, const View& view) {
    // Returning here skips the whole subtree, so a visible child of a hidden view is not drawn.
    if (view.isHidden() || view.layer().isHidden() || view.alpha() < kInvisibleAlpha) return;
    bool group = view.alpha() < 1;
    if (group) context.beginTransparencyLayer();
    drawContents(context, view);
    if (group) context.endTransparencyLayer(view.alpha());
}

}  // namespace

void Renderer::drawView(GraphicsContext& context, const View& view) {
    const AffineTransform toSuperview = view.transformToSuperview();
    if (!toSuperview.isInvertible()) return;  // scaled to nothing: no area to draw in
    context.saveGState();
    context.concatCTM(toSuperview);
    drawWithAlpha(context, view);
    context.restoreGState();
}

Image Renderer::render(const View& view, double scale) {
    Rect bounds = view.bounds();
    BitmapContext context(bounds.size, scale);
    // A bounds origin of (0, 200), as in a scrolled view, must land at the bitmap's top left.
    context.translate(-bounds.origin.x, -bounds.origin.y);
    drawWithAlpha(context, view);
    return context.takeImage();
}

Bytes Renderer::renderPNG(const View& view, double scale) { return render(view, scale).pngData(); }

bool Renderer::writePNG(const View& view, const std::string& path, double scale, Error* error) {
    Bytes png = renderPNG(view, scale);
    // Empty bytes signal a failed encoding; nothing is written then, and a null error is allowed.
    if (png.empty()) {
        if (error) *error = Error{"RendererErrorDomain", 1, "the view could not be encoded as PNG", nullptr};
        return false;
    }
    return FileUtil::writeCrashSafe(path, png, error);  // a picture of a screen, drawn again at will
}

}  // namespace pf
