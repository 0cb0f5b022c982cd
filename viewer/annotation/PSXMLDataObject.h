#pragma once
// The annotations of one page: its shape list (the very list the page's editing surface edits
// while the page is shown) and the page image's size in pixels, which the notes XML carries.
//
// Thread rules: the list is used on the main thread under its own monitor; imgSize may be read
// and set from any thread.

#include "viewer/annotation/PSShapeList.h"

#include "platform/graphics/Geometry.h"

#include <memory>
#include <mutex>

namespace qv {

class PSXMLDataObject {
public:
    PSXMLDataObject() : psImageArray_(std::make_shared<PSShapeList>()) {}

    const std::shared_ptr<PSShapeList>& psImageArray() const { return psImageArray_; }
    void setPsImageArray(std::shared_ptr<PSShapeList> list) { psImageArray_ = std::move(list); }
    pf::Size imgSize() const {
        std::lock_guard lock(sizeLock_);
        return imgSize_;
    }
    void setImgSize(pf::Size size) {
        std::lock_guard lock(sizeLock_);
        imgSize_ = size;
    }

private:
    std::shared_ptr<PSShapeList> psImageArray_;
    mutable std::mutex sizeLock_;  // guards imgSize_
    pf::Size imgSize_;
};

}  // namespace qv
