/*
 * Shrinks a stored bitmap by handing its rows, from row 0 on, to a RowShrinker that writes into
 * the new bitmap's pixels.
 */
#include "platform/graphics/ImageShrink.h"

#include "platform/graphics/ImageBitmap.h"
#include "platform/graphics/RowShrinker.h"

#include <cstring>
#include <vector>

namespace pf {

Image ImageShrink::toPixels(const Image& image, int pixelWidth, int pixelHeight) {
    if (image.isNull()) return {};
    const int sourceWidth = image.pixelWidth();
    const int sourceHeight = image.pixelHeight();
    // Equal sides are allowed, larger ones are not: this only shrinks.
    if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > sourceWidth || pixelHeight > sourceHeight) return {};
    auto bitmap = Image::Bitmap::allocateUncleared(pixelWidth, pixelHeight);
    RowShrinker shrinker(sourceWidth, sourceHeight, pixelWidth, pixelHeight, bitmap->pixels.data(), bitmap->stride);
    const uint8_t* source = image.bitmapData();
    const size_t stride = static_cast<size_t>(image.bytesPerRow());
    std::vector<uint32_t> row(static_cast<size_t>(sourceWidth));  // aligned for the shrinker's reads
    for (int y = 0; y < sourceHeight; ++y) {
        // Rows lie `stride` bytes apart, which may be more than the pixels take, so only
        // sourceWidth pixels of four bytes are copied.
        std::memcpy(row.data(), source + static_cast<size_t>(y) * stride, row.size() * sizeof(uint32_t));
        shrinker.addRow(row.data());
    }
    return Image::fromBitmap(std::move(bitmap));
}

}  // namespace pf
