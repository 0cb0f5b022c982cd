#pragma once
// Geometry and image helpers of the viewers, labels and menus: fitting and centring sizes,
// editing one member of a rectangle, zoom rectangles, midpoints and distances, free memory,
// recycled views, and images drawn over each other, resized, cropped and written to files.
// Image functions draw at one pixel per point into a transparent bitmap of their own, so they
// may run on any thread.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <string>

namespace qv {

// The size centred in the rectangle, never scaled (a larger size sticks out on both sides).
pf::Rect centerSizeInRect(pf::Size size, pf::Rect rect);
// The largest rectangle of the size's proportions centred in the rectangle (enlarging too);
// the zero rectangle for a size with a zero side.
pf::Rect aspectFitRectInRect(pf::Size size, pf::Rect rect);
// The size centred unscaled when it fits, else scaled down to fit and centred.
pf::Rect fitRectWithoutEnlarging(pf::Size size, pf::Rect rect);
// The size scaled to fit the bounds; the zero size for a size with a zero side.
pf::Size aspectFitSize(pf::Size size, pf::Size bounds);
// Content smaller than the bounds centred, larger content starting at 0; the frame's own
// origin is not used.
pf::Rect centeredContentFrame(pf::Size bounds, pf::Rect frame);
// The rectangle to zoom to so that `center` stays in the middle at `scale`.
pf::Rect zoomRectForScale(pf::Size bounds, float scale, pf::Point center);

pf::Rect rectWithX(pf::Rect rect, double x);
pf::Rect rectWithY(pf::Rect rect, double y);
pf::Rect rectWithWidth(pf::Rect rect, double width);
pf::Rect rectWithHeight(pf::Rect rect, double height);
// Left (top) edge moved by d, the right (bottom) edge kept.
pf::Rect rectInsetLeft(pf::Rect rect, double d);
pf::Rect rectInsetTop(pf::Rect rect, double d);

pf::Point rectCenterPoint(pf::Rect rect);
pf::Point midPoint(pf::Point a, pf::Point b);
// Computed in single precision, as the viewers' gesture arithmetic expects.
double pointDistance(pf::Point a, pf::Point b);

// Free physical memory in bytes (free pages times the page size, or the figure a test set on
// the device); 0 when the kernel cannot say.
uint64_t freeMemoryBytes();

// Removes some member of the set and returns it; an empty value (nullptr for pointers) with
// the set unchanged when it is empty.
template <typename Set>
typename Set::value_type takeAnyFromSet(Set& set) {
    if (set.empty()) return typename Set::value_type{};
    auto first = set.begin();
    typename Set::value_type taken = *first;
    set.erase(first);
    return taken;
}

// The base image with the overlay drawn over it at fractions (fx, fy, fw, fh) of the base's
// size. The image drawn on top comes first. Null when there is no base.
pf::Image overlayImageRelative(const pf::Image& overlay, const pf::Image& base, pf::Rect fractions);
// The same with the overlay's rectangle in points.
pf::Image overlayImageAt(const pf::Image& overlay, const pf::Image& base, pf::Rect rect);
// The image stretched to the size (a null image draws nothing into it).
pf::Image resizeImage(const pf::Image& image, pf::Size size);
// The part of the bitmap inside the rectangle in stored pixels (orientation ignored); scale 1
// and upright. Null when the rectangle lies outside the bitmap.
pf::Image cropImage(const pf::Image& image, pf::Rect pixels);
// PNG / JPEG (quality 0…1) written atomically; a failure leaves no file and says nothing.
void writeImagePNG(const pf::Image& image, const std::string& path);
void writeImageJPEG(const pf::Image& image, const std::string& path, double quality);

}  // namespace qv
