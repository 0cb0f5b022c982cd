/*
 * Keeps the view tree together with its geometry, layout, hit testing and first responder.
 * setFrame solves for a centre and a bounds size, and transformToSuperview turns these back into
 * the mapping that frames, conversions and hit tests share. A change of size adjusts the subviews
 * by their masks and marks the view, and layoutIfNeeded later lays out from the top down.
 * insertSubview and removeFromSuperview call the hierarchy hooks in a fixed order around the
 * change to the list. The first responder sits in one weak slot shared by all views.
 */
#include "platform/ui/View.h"
#include "platform/ui/TypeName.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace pf {

namespace {

// The slot is weak, so it does not keep a view alive, and a responder that has been destroyed
// reads as none.
std::weak_ptr<View>& firstResponderSlot() {
    static std::weak_ptr<View> responder;
    return responder;
}

bool& transferringFirstResponder() {
    static bool transferring = false;
    return transferring;
}

// The smallest rectangle holding `rect` after `transform`.
Rect boundingBox(const Rect& rect, const AffineTransform& transform) {
    // All four corners are needed because a turn can make any of them the outermost: a 100 by 20
    // rectangle turned by 90 degrees gives a box 20 by 100.
    const Point corners[] = {transform.apply({rect.minX(), rect.minY()}), transform.apply({rect.maxX(), rect.minY()}),
                             transform.apply({rect.minX(), rect.maxY()}), transform.apply({rect.maxX(), rect.maxY()})};
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// This view's coordinates → the root's (the window's).
AffineTransform transformToRoot(const View* view) {
    AffineTransform result;
    for (const View* v = view; v != nullptr; v = v->superviewPointer()) {
        if (!v->superviewPointer()) break;  // the root's own coordinates are the window's
        // The child's mapping comes first and its superview's is added after it, so the order of
        // the walk upwards matters.
        result = result.concat(v->transformToSuperview());
    }
    return result;
}

}  // namespace

View::View(Rect frame) : layer_(std::make_shared<Layer>()) { setFrame(frame); }

View::~View() {
    // Subviews and recognizers may be held elsewhere and outlive this view, so their plain
    // pointers back to it are cleared.
    for (auto& subview : subviews_) subview->superview_ = nullptr;
    for (auto& recognizer : gestureRecognizers_) recognizer->attachToView(nullptr);
}

std::string View::className() const { return unqualifiedTypeName(typeid(*this)); }

// ---- geometry

Rect View::frame() const { return boundingBox(bounds_, transformToSuperview()); }

void View::setFrame(Rect frame) {
    PF_REQUIRE_MAIN_THREAD();
    const Size oldSize = bounds_.size;
    // As the platform does for a view that is moved or scaled (not turned): the centre and
    // size are chosen so that the transformed view covers exactly the frame.
    const AffineTransform moved = layer_->transform().affine().concat(transform_);
    // With b and c both 0 the axes stay level, so the size can be solved by division; a zero scale
    // could not be divided by. For a scale of 2 and a frame at (10, 20) of 100 by 50, the centre
    // becomes (60, 45) and the bounds size 50 by 25.
    if (moved.b == 0 && moved.c == 0 && moved.a != 0 && moved.d != 0) {
        center_ = {frame.midX() - moved.tx, frame.midY() - moved.ty};
        bounds_.size = {frame.width() / std::abs(moved.a), frame.height() / std::abs(moved.d)};
    } else {
        // For a turned or collapsed view the frame's size goes straight into the bounds, so
        // frame() may then return a different rectangle.
        center_ = {frame.midX(), frame.midY()};
        bounds_.size = {frame.width(), frame.height()};
    }
    // Moving without resizing leaves the subviews and their layout alone.
    if (oldSize != bounds_.size) {
        for (auto& subview : subviews_) subview->applyAutoresizing(oldSize, bounds_.size);
        setNeedsLayout();
    }
}

void View::setBounds(Rect bounds) {
    PF_REQUIRE_MAIN_THREAD();
    const Size oldSize = bounds_.size;
    bounds_ = bounds;
    if (oldSize != bounds_.size) {
        for (auto& subview : subviews_) subview->applyAutoresizing(oldSize, bounds_.size);
        setNeedsLayout();
    }
}

void View::applyAutoresizing(Size oldSize, Size newSize) {
    if (autoresizingMask_ == AutoresizingNone) return;
    Rect f = frame();
    auto resize = [](double& origin, double& length, double delta, bool flexLead, bool flexSize, bool flexTrail) {
        // The change in length is split evenly among the flexible parts. If the superview grows by
        // 60 and all three parts are flexible, the origin moves by 20 and the length grows by 20;
        // the trailing margin gets the last 20 without being written. With no flexible part, the
        // origin and length stay as they are.
        const int parts = int(flexLead) + int(flexSize) + int(flexTrail);
        if (parts == 0) return;
        const double share = delta / parts;
        if (flexLead) origin += share;
        if (flexSize) length += share;
    };
    resize(f.origin.x, f.size.width, newSize.width - oldSize.width, autoresizingMask_ & AutoresizingFlexibleLeftMargin,
           autoresizingMask_ & AutoresizingFlexibleWidth, autoresizingMask_ & AutoresizingFlexibleRightMargin);
    resize(f.origin.y, f.size.height, newSize.height - oldSize.height, autoresizingMask_ & AutoresizingFlexibleTopMargin,
           autoresizingMask_ & AutoresizingFlexibleHeight, autoresizingMask_ & AutoresizingFlexibleBottomMargin);
    setFrame(f);
}

AffineTransform View::transformToSuperview() const {
    const double w = bounds_.size.width, h = bounds_.size.height;
    // The middle of the bounds is moved to zero first, so that both transforms act about the
    // centre, and then to center_. A bounds origin other than zero shifts the content: with bounds
    // of 200 by 200 at (0, 100), a centre of (100, 100) and no transform, the point (0, 100) lands
    // on (0, 0).
    return AffineTransform::translation(-bounds_.origin.x - w / 2, -bounds_.origin.y - h / 2)
        .concat(layer_->transform().affine())
        .concat(transform_)
        .concat(AffineTransform::translation(center_.x, center_.y));
}

Point View::convertPointToView(Point point, const View* target) const {
    // Conversions go up to the root and down again, so the two views need no direct relation but
    // must share a root.
    const Point inRoot = transformToRoot(this).apply(point);
    return target ? transformToRoot(target).inverted().apply(inRoot) : inRoot;
}

Point View::convertPointFromView(Point point, const View* source) const {
    const Point inRoot = source ? transformToRoot(source).apply(point) : point;
    return transformToRoot(this).inverted().apply(inRoot);
}

Rect View::convertRectToView(Rect rect, const View* target) const {
    AffineTransform toTarget = transformToRoot(this);
    // The two mappings are joined before the box is taken, since boxing once in the root and again
    // in the target would enlarge the result for turned views.
    if (target) toTarget = toTarget.concat(transformToRoot(target).inverted());
    return boundingBox(rect, toTarget);
}

Appearance View::resolvedAppearance() const {
    // The nearest override wins, starting with this view's own.
    for (const View* v = this; v != nullptr; v = v->superview_) {
        if (v->overrideAppearance_) return *v->overrideAppearance_;
    }
    return Screen::main().appearance();
}

// ---- identity

std::shared_ptr<View> View::viewWithTag(int64_t tag) {
    // Tags start at 0, so searching for 0 from a view that was never tagged finds that view
    // itself.
    if (tag_ == tag) return weak_from_this().lock();
    for (auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// ---- hierarchy

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    PF_REQUIRE_MAIN_THREAD();
    // Inserting a view into itself or into one of its own descendants would close a loop, and the
    // walks up the superviews would never end.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    auto keepAlive = view;  // removing it from its old superview must not destroy it
    // Taken before the move and compared at the end, so a move within one window sends no window
    // notification.
    Window* oldWindow = view->window();
    if (view->superview_ == this) {
        detachSubview(view.get());
    } else {
        // One move, not a removal and an addition: the hooks see the new superview only.
        view->willMoveToSuperview(this);
        if (View* old = view->superview_) {
            if (!window()) view->endEditing(true);  // off the screen, it cannot keep the keyboard
            old->willRemoveSubview(view.get());
            old->detachSubview(view.get());
        }
    }
    // Clamped only after detaching, because moving a view within the same superview has just
    // shortened the list.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<ptrdiff_t>(index), view);
    view->superview_ = this;
    view->didMoveToSuperview();
    didAddSubview(view.get());
    setNeedsLayout();
    if (view->window() != oldWindow) view->notifyMovedToWindow();
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    const ptrdiff_t index = indexOfSubview(sibling);
    insertSubview(view, index < 0 ? subviews_.size() : static_cast<size_t>(index));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    const ptrdiff_t index = indexOfSubview(sibling);
    insertSubview(view, index < 0 ? subviews_.size() : static_cast<size_t>(index) + 1);
}

void View::removeFromSuperview() {
    PF_REQUIRE_MAIN_THREAD();
    View* parent = superview_;
    if (!parent) return;
    auto keepAlive = weak_from_this().lock();  // none for a view not held by a shared pointer
    // This must be read while the view is still attached, as window() finds the window by walking
    // up the superviews.
    const bool wasInWindow = window() != nullptr;
    endEditing(true);  // a view leaving the screen cannot keep the keyboard
    willMoveToSuperview(nullptr);
    // This hook runs while the view is still in the parent's list and still knows its superview;
    // didMoveToSuperview runs after both links are cut.
    parent->willRemoveSubview(this);
    parent->detachSubview(this);
    superview_ = nullptr;
    didMoveToSuperview();
    if (wasInWindow) notifyMovedToWindow();
}

void View::detachSubview(const View* view) {
    std::erase_if(subviews_, [view](const auto& s) { return s.get() == view; });
}

ptrdiff_t View::indexOfSubview(const View* view) const {
    for (size_t i = 0; i < subviews_.size(); ++i) {
        if (subviews_[i].get() == view) return static_cast<ptrdiff_t>(i);
    }
    return -1;
}

void View::bringSubviewToFront(const View* view) {
    PF_REQUIRE_MAIN_THREAD();
    const ptrdiff_t index = indexOfSubview(view);
    if (index < 0) return;
    const auto at = subviews_.begin() + index;
    // The end of the list is the front. Bringing B forward in A, B, C, D gives A, C, D, B, and the
    // others keep their order.
    std::rotate(at, at + 1, subviews_.end());
}

void View::sendSubviewToBack(const View* view) {
    PF_REQUIRE_MAIN_THREAD();
    const ptrdiff_t index = indexOfSubview(view);
    if (index < 0) return;
    const auto at = subviews_.begin() + index;
    // Sending C back in A, B, C, D gives C, A, B, D.
    std::rotate(subviews_.begin(), at, at + 1);
}

bool View::isDescendantOfView(const View* ancestor) const {
    for (const View* v = this; v != nullptr; v = v->superview_) {
        if (v == ancestor) return true;
    }
    return false;
}

Window* View::window() const {
    const View* root = this;
    while (root->superview_) root = root->superview_;
    // The result is null when the topmost view is not a window, as in a tree that is not on the
    // screen.
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // Works on a copy of the list, since a hook may add or remove subviews during the loop; the
    // copy also keeps them alive.
    for (auto& subview : std::vector<std::shared_ptr<View>>(subviews_)) subview->notifyMovedToWindow();
}

// ---- layout

void View::layoutIfNeeded() {
    PF_REQUIRE_MAIN_THREAD();
    if (needsLayout_) {
        // Cleared before the call, so a setNeedsLayout made during layoutSubviews is kept for the
        // next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Subviews are visited even when this view needed no layout, because a mark on a subview is
    // not passed up to its superview.
    for (auto& subview : std::vector<std::shared_ptr<View>>(subviews_)) subview->layoutIfNeeded();
}

void View::sizeToFit() {
    const Size fitting = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame(Rect(f.origin, fitting));
}

// ---- touches

bool View::pointInside(Point point) const { return bounds_.contains(point); }

std::shared_ptr<View> View::hitTest(Point point) {
    if (hidden_ || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
    if (!pointInside(point)) return nullptr;
    // Goes from front to back, so the topmost of overlapping subviews takes the touch. A point
    // outside this view has already been turned away, so parts of a subview that stick out are not
    // hit through it.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& child = *it;
        const AffineTransform toSuperview = child->transformToSuperview();
        if (!toSuperview.isInvertible()) continue;  // scaled to nothing
        const Point inChild = toSuperview.inverted().apply(point);
        if (auto hit = child->hitTest(inChild)) return hit;
    }
    return weak_from_this().lock();
}

void View::touchesBegan(const Touches& touches) {
    if (superview_) superview_->touchesBegan(touches);
}

void View::touchesMoved(const Touches& touches) {
    if (superview_) superview_->touchesMoved(touches);
}

void View::touchesEnded(const Touches& touches) {
    if (superview_) superview_->touchesEnded(touches);
}

void View::touchesCancelled(const Touches& touches) {
    if (superview_) superview_->touchesCancelled(touches);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    PF_REQUIRE_MAIN_THREAD();
    if (!recognizer) return;
    // A recognizer belongs to one view at a time; adding it to the same view again moves it to the
    // end of the list instead of listing it twice.
    if (View* old = recognizer->viewPointer()) old->removeGestureRecognizer(recognizer.get());
    gestureRecognizers_.push_back(recognizer);
    recognizer->attachToView(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    PF_REQUIRE_MAIN_THREAD();
    for (auto& r : gestureRecognizers_) {
        // Detached before the erase, which may drop the last reference to it.
        if (r.get() == recognizer) r->attachToView(nullptr);
    }
    std::erase_if(gestureRecognizers_, [recognizer](const auto& r) { return r.get() == recognizer; });
}

// ---- first responder

std::shared_ptr<View> View::currentFirstResponder() { return firstResponderSlot().lock(); }

bool View::isTransferringFirstResponder() { return transferringFirstResponder(); }

bool View::isFirstResponder() const { return currentFirstResponder().get() == this; }

bool View::becomeFirstResponder() {
    PF_REQUIRE_MAIN_THREAD();
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto current = currentFirstResponder()) {
        // The flag is up only while the old responder resigns, so its hooks can tell a handover
        // from a plain resignation. If it refuses, this view does not take over.
        transferringFirstResponder() = true;
        const bool resigned = current->resignFirstResponder();
        transferringFirstResponder() = false;
        if (!resigned) return false;
    }
    firstResponderSlot() = weak_from_this();
    didBecomeFirstResponder();
    return true;
}

bool View::resignFirstResponder() {
    PF_REQUIRE_MAIN_THREAD();
    if (!isFirstResponder()) return true;
    // The slot is emptied before the hook, so code in the hook already sees no first responder.
    firstResponderSlot().reset();
    didResignFirstResponder();
    return true;
}

bool View::endEditing(bool force) {
    auto responder = currentFirstResponder();
    if (!responder || !responder->isDescendantOfView(this)) return true;
    if (responder->resignFirstResponder()) return true;
    if (!force) return false;
    // A subclass has refused to resign, so the slot is cleared directly and the hook is called
    // here in its place.
    firstResponderSlot().reset();
    responder->didResignFirstResponder();
    return true;
}

}  // namespace pf
