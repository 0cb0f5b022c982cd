// Pictures from outside (photos, attachments, thumbnails): decoding any data is safe, and a
// picture that decodes has the size its pixels say.

#include "fuzz/FuzzInput.h"
#include "platform/graphics/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pf::Bytes bytes = qvfuzz::bytesOf(data, size);
    pf::ImageLimits limits;
    limits.maxPixels = 4096 * 4096;  // keeps each run quick; larger is refused before decoding
    const pf::Image image = pf::Image::decode(bytes, 2, nullptr, limits);
    if (!image.isNull()) {
        qvfuzz::require(image.pixelWidth() > 0 && image.pixelHeight() > 0, "a decoded picture has pixels");
        qvfuzz::require(image.bytesPerRow() >= image.pixelWidth() * 4, "rows hold their pixels");
    }
    pf::Size full;
    (void)pf::Image::decodeAtLeast(bytes, 16, full, nullptr, limits);
    return 0;
}
