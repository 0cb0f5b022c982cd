// What the hub reads of pictures from the server: a thumbnail's bytes with their orientation
// (made upright by scaleAndRotateImage) and the picture times ("… GMT") shown in the logs. The
// first byte's lowest bit picks which. Any bytes never crash; an upright picture has the
// orientation "up" and the stored bitmap's pixels, turned when the orientation is a quarter
// turn; a time without "GMT" is shown as it came.

#include "config/CalendarDataManager.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/Image.h"

namespace {

bool isQuarterTurn(pf::ImageOrientation orientation) {
    const int value = static_cast<int>(orientation);
    return value >= static_cast<int>(pf::ImageOrientation::LeftMirrored) && value <= static_cast<int>(pf::ImageOrientation::Left);
}

void picture(const pf::Bytes& bytes) {
    pf::ImageLimits limits;
    // Thumbnail-sized pictures: a few hundred bytes of JPEG may name millions of pixels, whose
    // decoding would take the run's time from the orientation it is about.
    limits.maxPixels = 1024 * 1024;
    const pf::Image image = pf::Image::decode(bytes, 1, nullptr, limits);
    if (image.isNull()) return;
    const pf::Image upright = qv::CalendarDataManager::scaleAndRotateImage(image);
    qvfuzz::require(!upright.isNull(), "a decoded picture is made upright");
    qvfuzz::require(upright.orientation() == pf::ImageOrientation::Up, "an upright picture has no orientation left");
    const bool turned = isQuarterTurn(image.orientation());
    qvfuzz::require(upright.pixelWidth() == (turned ? image.pixelHeight() : image.pixelWidth()) &&
                        upright.pixelHeight() == (turned ? image.pixelWidth() : image.pixelHeight()),
                    "the picture keeps its pixels");
}

void time(const std::string& text) {
    const std::string shortTime = qv::CalendarDataManager::gmtToHHMMSS(text);
    const std::string longTime = qv::CalendarDataManager::gmtToLongTime(text);
    if (pf::toLowerAscii(text).find("gmt") == std::string::npos) {
        qvfuzz::require(shortTime == text && longTime == text, "a time without GMT is shown as it came");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) != 0) {
        time(qvfuzz::textOf(data + 1, size - 1));
    } else {
        picture(qvfuzz::bytesOf(data + 1, size - 1));
    }
    return 0;
}
