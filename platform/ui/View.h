#pragma once
// A rectangle on the screen with its subviews. Geometry is kept as the platform keeps it:
// centre and bounds in the superview, with a transform about the centre; the frame is derived.
// A superview owns its subviews; a subview knows its superview by a plain pointer that the
// superview clears when it goes, so subviews may be added in a constructor. Views are meant to
// be held by shared pointers; one on the stack can be laid out and drawn, but cannot be handed
// out (hit testing finds no shared owner) and drops what it would post back to itself.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThreadCheck.h"
#include "platform/ui/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class GraphicsContext;
class GestureRecognizer;
class Window;

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight
};

// Autoresizing mask bits, applied when the superview's size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1,
    AutoresizingFlexibleWidth = 2,
    AutoresizingFlexibleRightMargin = 4,
    AutoresizingFlexibleTopMargin = 8,
    AutoresizingFlexibleHeight = 16,
    AutoresizingFlexibleBottomMargin = 32,
};

// A motion effect is only recorded: there is no device motion here.
struct MotionEffect {
    std::string keyPath;  // "center.x" or "center.y"
    double minimumRelativeValue = 0;
    double maximumRelativeValue = 0;
};

class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name without namespaces, for dumps and diagnostics.
    std::string className() const;

    // ---- geometry
    Rect frame() const;
    virtual void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(Rect bounds);
    Point center() const { return center_; }
    void setCenter(Point center) {
        PF_REQUIRE_MAIN_THREAD();
        center_ = center;
    }
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform) {
        PF_REQUIRE_MAIN_THREAD();
        transform_ = transform;
    }
    // This view's coordinates → its superview's (bounds origin, transform, layer scale, centre).
    AffineTransform transformToSuperview() const;
    // Conversions between views of one window; nullptr stands for the window (the root).
    Point convertPointToView(Point point, const View* target) const;
    Point convertPointFromView(Point point, const View* source) const;
    Rect convertRectToView(Rect rect, const View* target) const;
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }

    // ---- appearance
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha) {
        PF_REQUIRE_MAIN_THREAD();
        layer_->setOpacity(alpha);
    }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) {
        PF_REQUIRE_MAIN_THREAD();
        hidden_ = hidden;
    }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) {
        PF_REQUIRE_MAIN_THREAD();
        backgroundColor_ = color;
    }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& layerPointer() const { return layer_; }
    // An appearance forced on this subtree; otherwise the superview's, else the screen's.
    void setOverrideAppearance(std::optional<Appearance> appearance) { overrideAppearance_ = appearance; }
    Appearance resolvedAppearance() const;
    Rgba resolvedColor(const Color& color) const { return color.resolved(resolvedAppearance()); }
    void addMotionEffect(MotionEffect effect) { motionEffects_.push_back(std::move(effect)); }
    const std::vector<MotionEffect>& motionEffects() const { return motionEffects_; }

    // ---- identity
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    // This view first, then its subtree depth first.
    std::shared_ptr<View> viewWithTag(int64_t tag);
    // The text a person reads on this view (a label's text, a button's title…); empty if none.
    virtual std::string visibleText() const { return {}; }
    // Extra state for the tree dump (for example `on`, `selected`, `text="…"`), space-separated.
    virtual std::string dumpState() const { return {}; }

    // ---- hierarchy
    std::shared_ptr<View> superview() const { return superview_ ? superview_->weak_from_this().lock() : nullptr; }
    // The superview without taking ownership (also during the superview's construction).
    View* superviewPointer() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOfView(const View* ancestor) const;
    // The window this view is in, or nullptr.
    virtual Window* window() const;

    // Hooks around hierarchy changes.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void willRemoveSubview(View* /*subview*/) {}
    virtual void didAddSubview(View* /*subview*/) {}

    // ---- layout
    virtual void layoutSubviews() {}
    void setNeedsLayout() {
        PF_REQUIRE_MAIN_THREAD();
        needsLayout_ = true;
    }
    // Lays out this view (if asked to) and then its subtree.
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const { return size; }
    void sizeToFit();
    void setNeedsDisplay() {
        PF_REQUIRE_MAIN_THREAD();
        ++displayRequests_;
    }
    int displayRequests() const { return displayRequests_; }

    // ---- drawing: the view's own content within its bounds (the Renderer draws the rest)
    virtual void draw(GraphicsContext& /*context*/, Rect /*bounds*/) const {}

    // ---- touches and hit testing (points in this view's coordinates)
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    virtual bool pointInside(Point point) const;
    virtual std::shared_ptr<View> hitTest(Point point);
    // Default: pass the touches on to the superview, as the responder chain does.
    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // ---- first responder (one at a time, across windows)
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<View> currentFirstResponder();
    // True while the old first responder resigns because another view takes over (the keyboard
    // stays up then).
    static bool isTransferringFirstResponder();
    // Resigns the first responder when it is this view or inside it; `force` ignores refusals.
    bool endEditing(bool force);
    virtual bool canPerformAction(const std::string& /*action*/, const View* /*sender*/) const { return false; }

protected:
    // Called by becomeFirstResponder/resignFirstResponder once the change is accepted.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    // The hierarchy notifies windows as views move in and out of them.
    void notifyMovedToWindow();

private:
    void detachSubview(const View* view);
    void applyAutoresizing(Size oldSize, Size newSize);
    ptrdiff_t indexOfSubview(const View* view) const;

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool hidden_ = false;
    bool opaque_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool needsLayout_ = true;
    int displayRequests_ = 0;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    std::optional<Appearance> overrideAppearance_;
    std::shared_ptr<Layer> layer_;
    std::vector<MotionEffect> motionEffects_;
    int64_t tag_ = 0;
    std::string accessibilityLabel_;
    View* superview_ = nullptr;  // not owned: the superview owns this view
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

}  // namespace pf
