#pragma once
// A picture shrunk to a number of pixels by averaging the source area each target pixel
// covers (RowShrinker): the stored bitmap as it is, orientation left aside, into an upright
// image of scale 1. For a thumbnail of a large photo this costs a small part of drawing the
// photo scaled into a context, whose filter weighs many source pixels for each target pixel.

#include "platform/graphics/Image.h"

namespace pf {

class ImageShrink {
public:
    ImageShrink() = delete;

    // Null when the image is null, or a side is below 1 or above the stored bitmap's.
    [[nodiscard]] static Image toPixels(const Image& image, int pixelWidth, int pixelHeight);
};

}  // namespace pf
