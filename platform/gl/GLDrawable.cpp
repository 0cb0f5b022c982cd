/*
 * Turns a GL read-back into the Image a view shows and notes whether the picture changed. GL gives
 * rows bottom first in RGBA byte order, while the image is built top row first from 32-bit ARGB
 * values, so each pixel is moved and repacked.
 */
#include "platform/gl/GLDrawable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pf {

void GLDrawable::setSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

void GLDrawable::setContentsFromGL(const uint8_t* bottomUpRgba, int width, int height) {
    if (!bottomUpRgba || width <= 0 || height <= 0) {
        // An empty read-back clears the picture, which counts as a change only if there was one.
        contentsChanged_ = !contents_.isNull();
        contents_ = Image();
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> argb(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Flips the rows: with a height of 3, target row 0 reads source row 2.
        const uint8_t* source = bottomUpRgba + rowBytes * static_cast<size_t>(height - 1 - y);
        auto* target = reinterpret_cast<uint32_t*>(argb.data() + rowBytes * static_cast<size_t>(y));
        for (int x = 0; x < width; ++x, source += 4) {
            // What GL leaves is taken as premultiplied, as the platform's compositor takes it.
            const uint32_t a = opaque_ ? 255u : source[3];
            // A premultiplied colour cannot exceed its alpha: 200 at alpha 128 becomes 128.
            const uint32_t r = std::min<uint32_t>(source[0], a);
            const uint32_t g = std::min<uint32_t>(source[1], a);
            const uint32_t b = std::min<uint32_t>(source[2], a);
            target[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    const Image before = contents_;
    contents_ = Image::fromARGB32(width, height, static_cast<int>(rowBytes), argb.data());
    // The sizes and row lengths are compared first, so memcmp runs only over buffers of equal
    // length.
    contentsChanged_ = before.isNull() || before.pixelWidth() != width || before.pixelHeight() != height ||
                       before.bytesPerRow() != contents_.bytesPerRow() ||
                       std::memcmp(before.bitmapData(), contents_.bitmapData(),
                                   static_cast<size_t>(contents_.bytesPerRow()) * static_cast<size_t>(height)) != 0;
}

}  // namespace pf
