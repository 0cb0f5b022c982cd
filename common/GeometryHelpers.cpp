/*
 * Computes rectangles and sizes by plain arithmetic and draws images into new bitmaps, keeping no
 * state between calls. The aspect-fit functions compare the ratios of size to bounds: the side
 * with the larger ratio fills its bounds, and the other is divided by that same ratio. Both
 * overlay functions end in drawOver, one of them after turning fractions into points, and both
 * writers end in writeEncoded.
 */
#include "common/GeometryHelpers.h"

#include "platform/foundation/FileUtil.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Device.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// The base image with the overlay drawn over it in `rect`, at one pixel per point.
pf::Image drawOver(const pf::Image& overlay, const pf::Image& base, pf::Rect rect) {
    if (base.isNull()) return {};
    pf::Size size = base.size();
    pf::BitmapContext context(size, 1);
    // The base goes first because later drawing covers earlier. Whatever part of the overlay lies
    // outside the base's size is cut off by the bitmap.
    context.drawImage(base, pf::Rect({0, 0}, size));
    context.drawImage(overlay, rect);
    return context.takeImage();
}

void writeEncoded(const pf::Bytes& encoded, const std::string& path) {
    // When encoding yields nothing, a file already at the path stays as it was.
    if (encoded.empty()) return;
    (void)pf::FileUtil::writeCrashSafe(path, encoded);  // pictures drawn again from their source
}

}  // namespace

pf::Rect centerSizeInRect(pf::Size size, pf::Rect rect) {
    return pf::Rect(rect.origin.x + (rect.size.width - size.width) / 2, rect.origin.y + (rect.size.height - size.height) / 2,
                    size.width, size.height);
}

pf::Rect aspectFitRectInRect(pf::Size size, pf::Rect rect) {
    // With both sides zero, the divisions below would come to 0 / 0.
    if (size.width == 0 || size.height == 0) return pf::Rect();
    double sx = size.width / rect.size.width;
    double sy = size.height / rect.size.height;
    if (sx < sy) {
        double inset = (rect.size.width - size.width / sy) / 2;
        return pf::Rect(rect.origin.x + inset, rect.origin.y, rect.size.width - 2 * inset, rect.size.height);
    }
    // A 200 × 100 size in a 100 × 100 rectangle has sx 2 and sy 1, so the inset is (100 - 100 / 2)
    // / 2 = 25 and the result is 100 × 50, starting 25 below the top.
    double inset = (rect.size.height - size.height / sx) / 2;
    return pf::Rect(rect.origin.x, rect.origin.y + inset, rect.size.width, rect.size.height - 2 * inset);
}

pf::Rect fitRectWithoutEnlarging(pf::Size size, pf::Rect rect) {
    double W = rect.size.width, H = rect.size.height;
    if (size.width <= W && size.height <= H) {
        double x = size.width < W ? rect.origin.x + (W - size.width) / 2 : rect.origin.x;
        double y = size.height < H ? rect.origin.y + (H - size.height) / 2 : rect.origin.y;
        return pf::Rect(x, y, size.width, size.height);
    }
    // The smaller factor makes both sides fit: 400 × 100 into 200 × 200 gives min(0.5, 2) = 0.5,
    // so 200 × 50.
    double s = std::min(W / size.width, H / size.height);
    double w2 = size.width * s, h2 = size.height * s;
    double x = W > w2 ? rect.origin.x + (W - w2) / 2 : rect.origin.x;
    double y = H > h2 ? rect.origin.y + (H - h2) / 2 : rect.origin.y;
    // Rounding in the multiplication can land slightly above the bound; this clamp keeps the
    // result within the rectangle.
    return pf::Rect(x, y, W > w2 ? w2 : W, H > h2 ? h2 : H);
}

pf::Size aspectFitSize(pf::Size size, pf::Size bounds) {
    if (size.width == 0 || size.height == 0) return pf::Size();
    double sx = size.width / bounds.width;
    double sy = size.height / bounds.height;
    if (sx < sy) return pf::Size{size.width / sy, bounds.height};
    return pf::Size{bounds.width, size.height / sx};
}

pf::Rect centeredContentFrame(pf::Size bounds, pf::Rect frame) {
    double w = frame.size.width, h = frame.size.height;
    // Each axis is decided on its own: 300 × 100 content in 200 × 200 bounds gets x 0 and y 50.
    return pf::Rect(w < bounds.width ? (bounds.width - w) / 2 : 0, h < bounds.height ? (bounds.height - h) / 2 : 0, w, h);
}

pf::Rect zoomRectForScale(pf::Size bounds, float scale, pf::Point center) {
    // A larger scale shows less content: at scale 2, bounds of 320 × 480 give a 160 × 240
    // rectangle. It is not held inside the content, so a center near an edge can make the origin
    // negative.
    double width = bounds.width / scale;
    double height = bounds.height / scale;
    return pf::Rect(center.x - width / 2, center.y - height / 2, width, height);
}

pf::Rect rectWithX(pf::Rect rect, double x) { return pf::Rect(x, rect.origin.y, rect.size.width, rect.size.height); }
pf::Rect rectWithY(pf::Rect rect, double y) { return pf::Rect(rect.origin.x, y, rect.size.width, rect.size.height); }
pf::Rect rectWithWidth(pf::Rect rect, double width) { return pf::Rect(rect.origin, {width, rect.size.height}); }
pf::Rect rectWithHeight(pf::Rect rect, double height) { return pf::Rect(rect.origin, {rect.size.width, height}); }

pf::Rect rectInsetLeft(pf::Rect rect, double d) {
    // The width gives up what the origin gains: x 10 and width 100 with d 30 become x 40 and width
    // 70. A negative d widens the rectangle instead.
    return pf::Rect(rect.origin.x + d, rect.origin.y, rect.size.width - d, rect.size.height);
}

pf::Rect rectInsetTop(pf::Rect rect, double d) {
    return pf::Rect(rect.origin.x, rect.origin.y + d, rect.size.width, rect.size.height - d);
}

pf::Point rectCenterPoint(pf::Rect rect) {
    return {rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
}

pf::Point midPoint(pf::Point a, pf::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

double pointDistance(pf::Point a, pf::Point b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    // The squares are summed in double; the sum is then narrowed and the root taken in float,
    // which leaves about seven significant digits.
    return static_cast<double>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

uint64_t freeMemoryBytes() { return pf::Device::current().freeMemoryBytes(); }

pf::Image overlayImageRelative(const pf::Image& overlay, const pf::Image& base, pf::Rect fractions) {
    pf::Size size = base.size();
    // On a 200 × 100 base, the fractions (0.5, 0.5, 0.25, 0.25) become the rectangle (100, 50, 50,
    // 25).
    pf::Rect rect(fractions.origin.x * size.width, fractions.origin.y * size.height, fractions.size.width * size.width,
                  fractions.size.height * size.height);
    return drawOver(overlay, base, rect);
}

pf::Image overlayImageAt(const pf::Image& overlay, const pf::Image& base, pf::Rect rect) {
    return drawOver(overlay, base, rect);
}

pf::Image resizeImage(const pf::Image& image, pf::Size size) {
    // A size without area returns before any bitmap is made.
    if (size.width <= 0 || size.height <= 0) return {};
    pf::BitmapContext context(size, 1);
    context.drawImage(image, pf::Rect({0, 0}, size));
    return context.takeImage();
}

pf::Image cropImage(const pf::Image& image, pf::Rect pixels) { return image.cropped(pixels); }

void writeImagePNG(const pf::Image& image, const std::string& path) { writeEncoded(image.pngData(), path); }

void writeImageJPEG(const pf::Image& image, const std::string& path, double quality) {
    writeEncoded(image.jpegData(quality), path);
}

}  // namespace qv
