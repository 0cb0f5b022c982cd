#pragma once
// The JPEG quality of a photo's picture-size level. The base is 0.7 when the photo's longer
// side (in its own size units, so a portrait photo's height) is 1680 or less and 0.4 above; both
// are single-precision values, as stored (0.7 is 0.699999988 as a double). Level 0 is 1.0, 1 the
// base + 2 × (1 − base) / 3, 2 the base + (1 − base) / 3, 3 the base, any other level 1.0. The
// level only sets the quality: the pixel size never changes. No state.

#include "platform/graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

class PhotoQuality {
public:
    PhotoQuality() = delete;

    static constexpr double kLongerSideLimit = 1680;
    static constexpr int64_t kLevelCount = 4;
    // The label keys of the levels, in order.
    static constexpr std::array<std::string_view, kLevelCount> kLevelLabels = {
        "button_image_quality_level1", "button_image_quality_level2", "button_image_quality_level3",
        "button_image_quality_level4"};

    static double baseQuality(pf::Size photoSize);
    static double jpegQuality(pf::Size photoSize, int64_t level);
};

}  // namespace qv
