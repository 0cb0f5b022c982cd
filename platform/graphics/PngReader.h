#pragma once
// Decodes PNG with libpng straight into an Image's bitmap: rows land where they stay, as
// premultiplied ARGB32 (the pixels Cairo's own PNG reader gives). Asked for a smaller size, it
// shrinks row by row while decoding (RowShrinker), so a large picture shown smaller never
// exists at full size. Private to the graphics module.

#include "platform/graphics/Image.h"

namespace pf {

class PngReader {
public:
    // The picture at its stored size times `factor` (at most 1; each side rounded, at least a
    // pixel). Null with `error` set for damaged or oversized data.
    static std::shared_ptr<const Image::Bitmap> decode(const Bytes& data, Error* error, const ImageLimits& limits,
                                                       double factor = 1);
};

}  // namespace pf
