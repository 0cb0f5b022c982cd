/*
 * Tracks which part of a layer needs redrawing and keeps the layer tree linked. Requests grow a
 * single pending rectangle until displayIfNeeded takes it and draws clipped to it. A parent holds
 * its sublayers strongly and a child points back weakly, so the links form no ownership cycle;
 * inserting and removing update both sides.
 */
#include "platform/ui/Layer.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>

namespace pf {

namespace {
double clampUnit(double value) { return std::clamp(value, 0.0, 1.0); }
}  // namespace

void Layer::setOpacity(double opacity) { opacity_ = clampUnit(opacity); }

void Layer::setShadowOpacity(double opacity) { shadowOpacity_ = clampUnit(opacity); }

void Layer::setNeedsDisplay() { setNeedsDisplayInRect(Rect(0, 0, frame_.size.width, frame_.size.height)); }

void Layer::setNeedsDisplayInRect(Rect rect) {
    // Counts every request, even one that misses the layer and marks nothing.
    ++displayRequests_;
    const Rect own(0, 0, frame_.size.width, frame_.size.height);
    Rect part = rect.intersection(own);
    if (part.isEmpty()) return;
    // One enclosing rectangle is kept: 10x10 marks at (0, 0) and (20, 20) become 30x30 from the
    // origin, gap included.
    if (needsDisplayRect_) {
        const double x0 = std::min(needsDisplayRect_->minX(), part.minX());
        const double y0 = std::min(needsDisplayRect_->minY(), part.minY());
        const double x1 = std::max(needsDisplayRect_->maxX(), part.maxX());
        const double y1 = std::max(needsDisplayRect_->maxY(), part.maxY());
        part = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    needsDisplayRect_ = part;
}

std::optional<Rect> Layer::displayIfNeeded(GraphicsContext& context) {
    const std::optional<Rect> part = needsDisplayRect_;
    if (!part) return std::nullopt;
    // Cleared before drawing, so a request made while drawing survives for the next pass.
    needsDisplayRect_.reset();
    context.saveGState();
    context.clipToRect(*part);
    drawInContext(context);
    context.restoreGState();
    return part;
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index) {
    if (!layer || layer.get() == this) return;
    // Leaves the old parent first, so the layer is not listed twice. That may shorten this very
    // list, hence the clamp afterwards: moving A to 3 in A, B, C leaves two entries, and 3 becomes
    // 2.
    layer->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = weak_from_this();
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    // Cleared before detach, which may release the last owner of this layer; touch no member after
    // it.
    superlayer_.reset();
    if (parent) parent->detach(this);
}

void Layer::detach(const Layer* child) {
    std::erase_if(sublayers_, [child](const auto& layer) { return layer.get() == child; });
}

}  // namespace pf
