#pragma once
// A camera-like picture for the photo benchmarks: gradients and stripes, which compress as a
// photo does rather than as a flat colour.

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace qvbench {

// The picture's JPEG at `quality`, as a camera would store it.
inline pf::Bytes cameraJpeg(int width, int height, double quality = 0.9) {
    const double w = width;
    const double h = height;
    pf::BitmapContext context(pf::Size{w, h}, 1, true);
    context.drawLinearGradient({pf::Color(0.9, 0.3, 0.1), pf::Color(0.1, 0.4, 0.9)}, {0, 1}, {0, 0}, {w, h});
    for (int stripe = 0; stripe < 60; ++stripe) {
        context.setFillColor(pf::Color(stripe % 3 / 2.0, stripe % 5 / 4.0, stripe % 7 / 6.0, 0.4));
        context.fillRect(pf::Rect(stripe * w / 60, stripe * h / 97, w / 33, h * 0.6));
    }
    return context.image().jpegData(quality);
}

}  // namespace qvbench
