// The picture bytes the photo viewer and the picker's export take in: any data decodes safely
// (the viewer's full image), HEIC or HEIF data is made JPEG or refused (the export), and the
// title and comment of any bytes are read safely. A JPEG made from HEIF data decodes again at
// the same size.

#include "common/PhotoComment.h"
#include "fuzz/FuzzInput.h"
#include "media/PickedAssetExport.h"
#include "platform/graphics/Image.h"
#include "platform/photos/PhotoLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pf::Bytes bytes = qvfuzz::bytesOf(data, size);
    pf::ImageLimits limits;
    limits.maxPixels = 4096 * 4096;  // keeps each run quick; larger is refused before decoding
    const pf::Image shown = pf::Image::decode(bytes, 1, nullptr, limits);
    (void)qv::readPhotoComment(bytes);

    const auto jpeg = qv::PickedAssetExport::imageFileData({bytes, std::string(pf::PhotoLibrary::kTypeHEIC)});
    if (jpeg) {
        const pf::Image made = pf::Image::decode(*jpeg);
        qvfuzz::require(!made.isNull(), "the export's JPEG decodes");
        const pf::Image source = pf::Image::decode(bytes);
        qvfuzz::require(!source.isNull() && made.size() == source.size(), "the export keeps the picture's size");
    }
    const auto delivered = qv::PickedAssetExport::imageFileData({bytes, std::string(pf::PhotoLibrary::kTypePNG)});
    qvfuzz::require(delivered && *delivered == bytes, "other data is written as delivered");
    (void)shown;
    return 0;
}
