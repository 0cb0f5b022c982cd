#pragma once
// What the drawing layer draws: the shown surface's shape list and page image. Main thread only.

#include "platform/graphics/Image.h"

#include <memory>

namespace qv {

class PSShapeList;

class PhotoShopLayerDelegate {
public:
    virtual ~PhotoShopLayerDelegate() = default;
    virtual std::shared_ptr<PSShapeList> getPSImageArray() const = 0;
    virtual const pf::Image& getUIImageLast() const = 0;
};

}  // namespace qv
