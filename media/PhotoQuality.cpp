/*
 * Maps a photo's size and a level to a JPEG quality by plain arithmetic.
 */
#include "media/PhotoQuality.h"

#include <algorithm>

namespace qv {

double PhotoQuality::baseQuality(pf::Size photoSize) {
    const float base = std::max(photoSize.width, photoSize.height) <= kLongerSideLimit ? 0.7f : 0.4f;
    return static_cast<double>(base);
}

double PhotoQuality::jpegQuality(pf::Size photoSize, int64_t level) {
    const double base = baseQuality(photoSize);
    switch (level) {
        // A base of 0.7 gives about 0.9, 0.8 and 0.7 for levels 1 to 3; 0.4 gives 0.8, 0.6 and
        // 0.4.
        case 1: return base + 2 * (1 - base) / 3;
        case 2: return base + (1 - base) / 3;
        case 3: return base;
        default: return 1.0;
    }
}

}  // namespace qv
