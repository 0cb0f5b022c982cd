/*
 * Draws images onto a Cairo canvas in coordinates whose y runs upwards, then copies the pixels out
 * as tightly packed bytes. Both drawing calls end in drawImageInRect, which alone checks the
 * colour space and flips y.
 */
#include "platform/graphics/RGBABitmapContext.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cstring>

namespace pf {

// Negative sides become 0; canvas_ is declared last, so it is built from the clamped sides.
RGBABitmapContext::RGBABitmapContext(int width, int height, bool hasColorSpace)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      hasColorSpace_(hasColorSpace),
      canvas_(std::make_unique<BitmapContext>(Size{static_cast<double>(width_), static_cast<double>(height_)}, 1)) {}

// Defined here because unique_ptr needs the complete BitmapContext to delete it.
RGBABitmapContext::~RGBABitmapContext() = default;

void RGBABitmapContext::clear() {
    canvas_->clearRect(Rect(0, 0, width_, height_));
}

void RGBABitmapContext::drawImageAt(const Image& image, int x, int y) {
    if (image.isNull()) return;
    drawImageInRect(image, Rect(x, y, image.pixelWidth(), image.pixelHeight()));
}

// On a canvas 100 high, a rect at y 10 and 30 high gets its top at 100 - 10 - 30 = 60.
void RGBABitmapContext::drawImageInRect(const Image& image, Rect rect) {
    if (!hasColorSpace_ || image.isNull()) return;
    // Cairo's y runs down from the top row.
    canvas_->drawImage(image, Rect(rect.minX(), height_ - rect.minY() - rect.height(), rect.width(), rect.height()));
}

std::vector<uint8_t> RGBABitmapContext::rgbaBytes() const {
    const Image snapshot = canvas_->image();
    std::vector<uint8_t> out(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    const uint8_t* data = snapshot.bitmapData();
    // Without pixels the result keeps its full length, all zeros.
    if (!data) return out;
    const int stride = snapshot.bytesPerRow();
    uint8_t* target = out.data();
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = data + static_cast<size_t>(stride) * static_cast<size_t>(y);
        for (int x = 0; x < width_; ++x, target += 4) {
            uint32_t argb = 0;
            // Read as a native integer, so the shifts hold in either byte order: 0x80402010 gives
            // 40, 20, 10, 80 in hex.
            std::memcpy(&argb, row + 4 * x, 4);
            target[0] = static_cast<uint8_t>(argb >> 16);
            target[1] = static_cast<uint8_t>(argb >> 8);
            target[2] = static_cast<uint8_t>(argb);
            target[3] = static_cast<uint8_t>(argb >> 24);
        }
    }
    return out;
}

}  // namespace pf
