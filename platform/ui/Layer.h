#pragma once
// The drawing properties behind a view: opacity, a 3-D scale and translation, corner radius,
// border, shadow and sublayers. A view owns one; extra layers (gradients, layers that draw
// content of their own) are sublayers.
//
// Content: a subclass draws in drawInContext, in its own coordinates (0, 0, frame size), above
// its background and below its sublayers. setNeedsDisplay asks for the whole layer to be drawn
// again, setNeedsDisplayInRect for a part of it; parts asked before the next display join into
// one rectangle, and displayIfNeeded draws the content clipped to that rectangle and clears it.
// Main thread only, as views are.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class GraphicsContext;

// The part of a 3-D transform the platform's screens use: scale and translation per axis.
struct Transform3D {
    double sx = 1, sy = 1, sz = 1;
    double tx = 0, ty = 0, tz = 0;

    static constexpr Transform3D identity() { return {}; }
    static constexpr Transform3D scale(double x, double y, double z = 1) { return {x, y, z, 0, 0, 0}; }
    static constexpr Transform3D translation(double x, double y, double z = 0) { return {1, 1, 1, x, y, z}; }
    constexpr bool isIdentity() const { return *this == Transform3D{}; }
    // The effect on the screen plane (depth is dropped).
    constexpr AffineTransform affine() const { return {sx, 0, 0, sy, tx, ty}; }
    constexpr bool operator==(const Transform3D&) const = default;
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer() = default;
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    virtual const char* className() const { return "Layer"; }

    // The layer's own content (nothing for a plain layer).
    virtual void drawInContext(GraphicsContext& /*context*/) const {}
    void setNeedsDisplay();
    void setNeedsDisplayInRect(Rect rect);
    // The part waiting to be drawn again, if any; within the layer's own bounds.
    std::optional<Rect> needsDisplayRect() const { return needsDisplayRect_; }
    // Requests since the layer was made (whole or partial).
    int displayRequests() const { return displayRequests_; }
    // Draws the content clipped to the waiting part and clears it; answers the part drawn, or
    // nothing when nothing waited.
    std::optional<Rect> displayIfNeeded(GraphicsContext& context);

    // Geometry of a sublayer within its superlayer; a view's own layer takes the view's geometry.
    Rect frame() const { return frame_; }
    void setFrame(Rect frame) { frame_ = frame; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    const Transform3D& transform() const { return transform_; }
    void setTransform(const Transform3D& transform) { transform_ = transform; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color) { backgroundColor_ = color; }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius < 0 ? 0 : radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width < 0 ? 0 : width; }
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color) { borderColor_ = color; }

    const Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& color) { shadowColor_ = color; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { shadowRadius_ = radius; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { shadowOffset_ = offset; }

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    // Index 0 is drawn first (beneath the others and beneath the view's subviews).
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void removeFromSuperlayer();

private:
    void detach(const Layer* child);

    Rect frame_;
    std::string name_;
    double opacity_ = 1;
    Transform3D transform_;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    Color backgroundColor_ = Color::clear();
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    Color shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    Size shadowOffset_{0, -3};
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
    std::optional<Rect> needsDisplayRect_;
    int displayRequests_ = 0;
};

}  // namespace pf
