#pragma once
// A bitmap context of the platform's kind "RGBA, 8 bits a channel, alpha premultiplied and
// last", over Cairo: pixels start transparent black, images are drawn with their lower-left
// corner at a point (origin at the canvas's lower-left corner, y upwards), and the bytes come
// out as R, G, B, A a pixel, top row first, rows of 4 × width bytes, as GL uploads them.
// Cairo's ARGB32 is premultiplied too, but B, G, R, A in memory on this machine's byte order:
// rgbaBytes() swaps.
//
// A context made without a colour space (the image meant to give it had none) draws nothing.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {

class BitmapContext;

class RGBABitmapContext {
public:
    RGBABitmapContext(int width, int height, bool hasColorSpace = true);
    ~RGBABitmapContext();
    RGBABitmapContext(const RGBABitmapContext&) = delete;
    RGBABitmapContext& operator=(const RGBABitmapContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasColorSpace() const { return hasColorSpace_; }

    // Back to transparent black.
    void clear();
    // The image at its own pixel size, its lower-left corner at (x, y).
    void drawImageAt(const Image& image, int x, int y);
    // The image stretched over `rect` (pixels, lower-left origin).
    void drawImageInRect(const Image& image, Rect rect);

    // R, G, B, A premultiplied, top row first.
    std::vector<uint8_t> rgbaBytes() const;

private:
    int width_;
    int height_;
    bool hasColorSpace_;
    std::unique_ptr<BitmapContext> canvas_;
};

}  // namespace pf
