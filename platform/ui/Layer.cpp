#include "platform/ui/Layer.h"

#include <algorithm>

namespace pf {

namespace {
double clampUnit(double value) { return std::clamp(value, 0.0, 1.0); }
}  // namespace

void Layer::setOpacity(double opacity) { opacity_ = clampUnit(opacity); }

void Layer::setShadowOpacity(double opacity) { shadowOpacity_ = clampUnit(opacity); }

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index) {
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = weak_from_this();
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    superlayer_.reset();
    if (parent) parent->detach(this);
}

void Layer::detach(const Layer* child) {
    std::erase_if(sublayers_, [child](const auto& layer) { return layer.get() == child; });
}

}  // namespace pf
