#pragma once
// What a controller shows as its tab: title, images, tag and badge.

#include "platform/graphics/Image.h"

#include <cstdint>
#include <string>

namespace pf {

struct TabBarItem {
    std::string title;
    Image image;
    Image selectedImage;
    int64_t tag = 0;
    std::string badgeValue;
};

}  // namespace pf
