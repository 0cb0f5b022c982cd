// Photos and their comment bytes: reading the title and comment of any file is safe, and a
// comment that setPhotoComment reports written is there when the photo is read again. The GPS
// stamp on any bytes gives nothing or a picture that reads back the kept fix.

#include "common/PhotoComment.h"
#include "fuzz/FuzzInput.h"
#include "media/GpsInfo.h"

namespace {

// The fix the stamps carry, kept once for the whole run (the service stays silent: the fix is
// handed to the request as the location service would).
const qv::GpsInfo::Fix kFix{-33.8568, 151.2153};

void keepTheFix() {
    static const bool kept = [] {
        auto request = qv::GpsInfo::createForceStart();
        request->locationManagerDidUpdateLocations(*request->locationManager(), {{kFix.latitude, kFix.longitude}});
        return true;
    }();
    (void)kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pf::Bytes bytes = qvfuzz::bytesOf(data, size);
    (void)qv::parsePhotoCommentXml(qvfuzz::textOf(data, size));
    (void)qv::decodeCodeUnits(qvfuzz::textOf(data, size));
    (void)qv::readPhotoComment(bytes);

    const std::string title = "T\xC3\xA9", comment = "line\nnext";
    if (auto written = qv::setPhotoComment(bytes, title, comment)) {
        auto texts = qv::readPhotoComment(*written);
        qvfuzz::require(texts && (*texts)[0] == title && (*texts)[1] == comment,
                        "a comment reported written reads back");
    }

    keepTheFix();
    if (auto stamped = qv::GpsInfo::addGPSDataToImage(bytes)) {
        const auto metadata = pf::ImageMetadata::read(*stamped);
        const auto position = metadata ? metadata->gpsPosition() : std::nullopt;
        qvfuzz::require(position && *position == qv::GpsInfo::positionOf(kFix), "a stamped picture reads back the fix");
    }
    return 0;
}
