#pragma once
// Decoders and encoders behind Image: JPEG (libjpeg-turbo, with the EXIF orientation), PNG
// (libpng, PngReader) and HEIC/HEIF (libheif). Every decoder checks the limits before it allocates pixels.
// Private to the graphics module.

#include "platform/graphics/Image.h"

#include <functional>
#include <optional>

namespace pf {

class ImageCodec {
public:
    static Image decodeJpeg(const Bytes& data, double scale, Error* error, const ImageLimits& limits);
    // The same, shrunk while decoding (by 1/2, 1/4 or 1/8) to the smallest size whose longer side
    // is still at least `minimumLongerSide`; `fullPixels` takes the stored size before shrinking.
    static Image decodeJpegAtLeast(const Bytes& data, double minimumLongerSide, Size& fullPixels, Error* error,
                                   const ImageLimits& limits);
    // `factor` below 1 shrinks the picture while it is decoded (the image keeps `scale`).
    static Image decodePng(const Bytes& data, double scale, Error* error, const ImageLimits& limits, double factor = 1);
    static Image decodeHeif(const Bytes& data, double scale, Error* error, const ImageLimits& limits);

    // Encode the stored bitmap as it is (callers normalise first). Empty on failure.
    static Bytes encodeJpeg(const Image::Bitmap& bitmap, double quality);
    // JPEG of rows handed out one at a time (`components` bytes a pixel in libjpeg's
    // `colorSpace`); empty when libjpeg refuses.
    static Bytes encodeJpegRows(int width, int height, int components, int colorSpace, double quality,
                                const std::function<const uint8_t*(int)>& rowAt);
    // A HEIF picture written as JPEG straight from the decoder's RGB rows, without a bitmap of
    // the screen's format in between (its alpha, if any, is dropped as JPEG has none); empty
    // with the error set when it cannot be decoded.
    static Bytes heifToJpeg(const Bytes& data, double quality, const ImageLimits& limits, Error* error);
    static Bytes encodePng(const Image::Bitmap& bitmap);

    // The stored size read from the header alone (PNG, JPEG); nothing for other or damaged data.
    static std::optional<Size> headerPixelSize(const Bytes& data);

    // The EXIF orientation of JPEG data, Up when there is none or it cannot be read.
    static ImageOrientation jpegOrientation(const Bytes& data);

    static void setError(Error* error, Image::ErrorCode code, const std::string& message);
    static bool withinLimits(uint64_t width, uint64_t height, const ImageLimits& limits);

private:
    static Image decodeJpegShrunk(const Bytes& data, double scale, std::optional<double> minimumLongerSide, Size& fullPixels,
                                  Error* error, const ImageLimits& limits);
};

}  // namespace pf
