/*
 * Picks the image to show and works out where it lands in the view for the content mode. Drawing,
 * measuring and the state dump all ask currentImage, so they agree on the image, and a null one
 * draws nothing and measures as zero. rectForImage is pure arithmetic whose result may reach
 * outside the bounds; no clipping happens here.
 */
#include "platform/ui/ImageView.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <sstream>

namespace pf {

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

// The size is read for the frame before the body moves the image into its member.
ImageView::ImageView(Image image) : ImageView(Rect(Point{}, image.size())) { image_ = std::move(image); }

const Image& ImageView::currentImage() const {
    // Highlighting without a highlighted image keeps the normal one.
    return highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
}

Rect ImageView::rectForImage(Size imageSize, Rect bounds, ContentMode mode) {
    const double w = imageSize.width, h = imageSize.height;
    const double bw = bounds.width(), bh = bounds.height();
    // fx and fy share out the spare room: 0 is left or top, 0.5 centred, 1 right or bottom. At 0.5
    // in bounds 100 wide, an image 40 wide starts 30 in, one 140 wide starts at -20.
    auto placed = [&](double width, double height, double fx, double fy) {
        return Rect(bounds.minX() + (bw - width) * fx, bounds.minY() + (bh - height) * fy, width, height);
    };
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return bounds;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // An empty image has no aspect ratio, and the divisions below need non-zero sides.
            if (w <= 0 || h <= 0) return bounds;
            const double sx = bw / w, sy = bh / h;
            // A 200x100 image in 100x100 bounds has ratios 0.5 and 1: fit gives 100x50, fill gives
            // 200x100.
            const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return placed(w * s, h * s, 0.5, 0.5);
        }
        case ContentMode::Center: return placed(w, h, 0.5, 0.5);
        case ContentMode::Top: return placed(w, h, 0.5, 0);
        case ContentMode::Bottom: return placed(w, h, 0.5, 1);
        case ContentMode::Left: return placed(w, h, 0, 0.5);
        case ContentMode::Right: return placed(w, h, 1, 0.5);
        case ContentMode::TopLeft: return placed(w, h, 0, 0);
        case ContentMode::TopRight: return placed(w, h, 1, 0);
        case ContentMode::BottomLeft: return placed(w, h, 0, 1);
        case ContentMode::BottomRight: return placed(w, h, 1, 1);
    }
    return bounds;
}

Size ImageView::sizeThatFits(Size) const { return currentImage().isNull() ? Size{} : currentImage().size(); }

void ImageView::draw(GraphicsContext& context, Rect bounds) const {
    const Image& shown = currentImage();
    if (shown.isNull()) return;
    context.drawImage(shown, rectForImage(shown.size(), bounds, contentMode()));
}

std::string ImageView::dumpState() const {
    const Image& shown = currentImage();
    if (shown.isNull()) return {};
    std::ostringstream out;
    out << "image=" << shown.size().width << "x" << shown.size().height;
    return out.str();
}

}  // namespace pf
