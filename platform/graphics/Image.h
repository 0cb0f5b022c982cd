#pragma once
// Images: a bitmap with a scale (pixels per point) and an orientation, shared cheaply between
// copies. Decodes JPEG, PNG, HEIC and HEIF with limits on the input's size; encodes JPEG and PNG.
// A default-constructed Image is null (the platform's nil image).

#include "platform/foundation/Types.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

// The eight orientations with their EXIF values: how the stored bitmap must be turned to be
// seen upright.
enum class ImageOrientation {
    Up = 1,             // as stored
    UpMirrored = 2,     // mirrored left to right
    Down = 3,           // turned 180°
    DownMirrored = 4,   // mirrored top to bottom
    LeftMirrored = 5,   // mirrored along the main diagonal
    Right = 6,          // shown turned 90° clockwise
    RightMirrored = 7,  // mirrored along the other diagonal
    Left = 8,           // shown turned 90° counter-clockwise
};

enum class ImageFormat { Unknown, JPEG, PNG, HEIF };

// Caps on untrusted input: larger input is refused before it is decoded.
struct ImageLimits {
    uint64_t maxFileBytes = 64ull * 1024 * 1024;
    uint64_t maxPixels = 64ull * 1024 * 1024;  // width × height
};

class Image {
public:
    static constexpr const char* kErrorDomain = "ImageErrorDomain";
    enum ErrorCode { ErrorUnknownFormat = 1, ErrorTooLarge = 2, ErrorCorrupt = 3, ErrorNotFound = 4 };

    Image() = default;

    // A transparent bitmap of whole pixels (scale: pixels per point).
    static Image blank(int pixelWidth, int pixelHeight, double scale = 1);
    // Copies premultiplied ARGB32 pixels (native endian, as Cairo keeps them).
    static Image fromARGB32(int pixelWidth, int pixelHeight, int bytesPerRow, const uint8_t* pixels, double scale = 1);
    // Fills a new bitmap in place, every pixel of every row (premultiplied ARGB32, native
    // endian), given its first row and the bytes from one row to the next; false when it could
    // not. A decoder's pixels so land once in their final place (BitmapPool).
    using PixelWriter = std::function<bool(uint8_t* pixels, int bytesPerRow)>;

    // Decodes JPEG (with its EXIF orientation), PNG, HEIC or HEIF. Null, with `error` set when
    // given, for unknown, corrupt or oversized input.
    static Image decode(const Bytes& data, double scale = 1, Error* error = nullptr, const ImageLimits& limits = {});
    // The same for an image about to be drawn smaller: a JPEG may be shrunk while decoding to the
    // smallest of its fast reductions whose longer side is still at least `minimumLongerSide`
    // pixels (other formats decode at full size). `fullPixels` takes the stored size before any
    // shrinking.
    static Image decodeAtLeast(const Bytes& data, double minimumLongerSide, Size& fullPixels, Error* error = nullptr,
                               const ImageLimits& limits = {});
    static Image fromFile(const std::string& path, Error* error = nullptr, const ImageLimits& limits = {});
    // HEIC or HEIF data as JPEG at `quality` (0 to 1), the decoder's rows written as they come;
    // empty, with `error` set when given, for other, corrupt or oversized input.
    static Bytes jpegFromHeif(const Bytes& data, double quality, Error* error = nullptr, const ImageLimits& limits = {});
    static ImageFormat detectFormat(const Bytes& data);
    // The stored size in pixels of PNG or JPEG data, read from its header without decoding;
    // nothing for other formats or a damaged header.
    static std::optional<Size> pixelSizeOf(const Bytes& data);

    // An image from resources/images by name: "name.png" (or .jpg), else "name@2x"/"name@3x" at
    // that scale; a name that states its scale ("name@3x.png") takes it. A "name_dark" file
    // ("name_dark@2x.png") becomes the dark variant. Null when there is none.
    static Image named(const std::string& name);
    static Image named(const std::string& name, const std::string& directory);
    // The same for a screen of `screenScale` pixels a point: a PNG stored at a higher scale
    // ("name@3x.png" on a screen of scale 2) is shrunk to the screen's scale while it is
    // decoded, and takes that scale; its size in points stays.
    static Image namedForScreen(const std::string& name, double screenScale);
    static Image namedForScreen(const std::string& name, const std::string& directory, double screenScale);
    // The folder named images are read from: "images" in the bundle's resources.
    static std::string imagesDirectory();
    // Every lookup by a name (not empty) that found nothing is noted, so that a check of the
    // screen can name it: this hands over the names noted since the last call, in order (the
    // first 64; later ones are counted in the last entry). Any thread.
    static std::vector<std::string> takeMissedLookups();

    bool isNull() const { return !bitmap_; }
    explicit operator bool() const { return !isNull(); }

    // Size in points, as shown (width and height swap for the turned orientations).
    Size size() const;
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    int pixelWidth() const;   // of the stored bitmap, before orientation
    int pixelHeight() const;

    Image withScale(double scale) const;
    Image withOrientation(ImageOrientation orientation) const;
    // The variant for the appearance: the dark one in the dark appearance when there is one.
    Image resolved(Appearance appearance) const;
    Image withDarkVariant(const Image& dark) const;
    bool hasDarkVariant() const { return dark_ != nullptr; }

    // Drawn larger, only the middle stretches: the caps (points, upright) keep their size.
    Image resizableWithCapInsets(EdgeInsets insets) const;
    // The older form: caps of `left` and `top`; the opposite caps take all but one point of the
    // rest, and a zero cap stretches that direction whole.
    Image stretchableWithLeftCapWidth(double left, double top) const;
    const EdgeInsets& capInsets() const { return capInsets_; }

    // Pixels turned upright, orientation Up, same scale.
    Image normalized() const;
    // Stretched to `points` at this image's scale (at least one pixel each way).
    Image resized(Size points) const;
    // This image upright with `top` drawn over it into `rect` (points), at this image's scale.
    Image overlaid(const Image& top, Rect rect) const;
    // The part inside `pixels`, counted in the stored bitmap (orientation ignored); scale 1, Up.
    // Null when the rectangle does not overlap the bitmap.
    Image cropped(Rect pixels) const;

    // Encodings of the upright image; empty on failure. Quality from 0 to 1.
    Bytes jpegData(double quality) const;
    Bytes pngData() const;

    // Raw access to the stored bitmap (premultiplied ARGB32, native endian).
    const uint8_t* bitmapData() const;
    int bytesPerRow() const;
    // A stored pixel, un-premultiplied, components 0…255; transparent black out of range.
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Pixel&) const = default;
    };
    Pixel pixelAt(int x, int y) const;

    // Shares pixels: true when both handles hold the same bitmap.
    bool sharesBitmapWith(const Image& other) const { return bitmap_ == other.bitmap_; }

    struct Bitmap;  // defined in ImageBitmap.h, private to the graphics module
    static Image fromBitmap(std::shared_ptr<const Bitmap> bitmap, double scale = 1,
                            ImageOrientation orientation = ImageOrientation::Up);
    const std::shared_ptr<const Bitmap>& bitmap() const { return bitmap_; }

private:
    std::shared_ptr<const Bitmap> bitmap_;
    std::shared_ptr<const Image> dark_;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    EdgeInsets capInsets_;
};

}  // namespace pf
