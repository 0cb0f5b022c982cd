#pragma once
// The drawing surface of a GL-backed view (the platform's GL-drawable layer): its size in
// pixels, whether it is opaque, and the picture the last present left on it, which the view
// draws when the screen is drawn. A GLContext gives a colour render buffer its storage from a
// drawable and presents into it.
//
// Main thread only, like the view that owns it.

#include "platform/graphics/Image.h"

#include <cstdint>

namespace pf {

class GLDrawable {
public:
    // Size in pixels; the view sets it from its bounds (one pixel a point).
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int width, int height);

    // An opaque drawable shows every pixel at full alpha, whatever alpha GL wrote.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // The platform's drawable properties; recorded, the stand-in always keeps RGBA 8888.
    bool retainedBacking() const { return retainedBacking_; }
    void setRetainedBacking(bool retained) { retainedBacking_ = retained; }

    // The last presented picture; null before the first present.
    const Image& contents() const { return contents_; }
    // Takes a read-back of GL: RGBA bytes, bottom row first, `width` × `height`.
    void setContentsFromGL(const uint8_t* bottomUpRgba, int width, int height);
    // Whether the last read-back differed from the picture before it (size or pixels).
    bool contentsChanged() const { return contentsChanged_; }

private:
    int width_ = 0;
    int height_ = 0;
    bool opaque_ = true;
    bool retainedBacking_ = false;
    Image contents_;
    bool contentsChanged_ = true;
};

}  // namespace pf
