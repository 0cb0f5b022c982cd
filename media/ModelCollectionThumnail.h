#pragma once
// One row of the photo picker's album list: an album of the photo library and its cover, none
// until loaded (an album without pictures keeps none). Main thread only.

#include "platform/graphics/Image.h"
#include "platform/photos/PhotoLibrary.h"

namespace qv {

struct ModelCollectionThumnail {
    pf::PhotoCollection collection;
    pf::Image imageThumnail;
};

}  // namespace qv
