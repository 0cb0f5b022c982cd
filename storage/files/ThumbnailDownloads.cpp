#include "storage/files/ThumbnailDownloads.h"

#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageShrink.h"
#include "storage/facade/DownloadAlerts.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

namespace {

constexpr double kThumbnailQuality = 1.0;
constexpr const char* kThumbnailCategory = "image";

// The eight orientations in the order the redrawing table lists them.
enum class Upright { up, down, left, right, upMirrored, downMirrored, leftMirrored, rightMirrored };

std::optional<Upright> uprightOf(pf::ImageOrientation orientation) {
    switch (orientation) {
    case pf::ImageOrientation::Up: return Upright::up;
    case pf::ImageOrientation::Down: return Upright::down;
    case pf::ImageOrientation::Left: return Upright::left;
    case pf::ImageOrientation::Right: return Upright::right;
    case pf::ImageOrientation::UpMirrored: return Upright::upMirrored;
    case pf::ImageOrientation::DownMirrored: return Upright::downMirrored;
    case pf::ImageOrientation::LeftMirrored: return Upright::leftMirrored;
    case pf::ImageOrientation::RightMirrored: return Upright::rightMirrored;
    }
    return std::nullopt;
}

bool isTurned(Upright upright) {
    return upright == Upright::left || upright == Upright::right || upright == Upright::leftMirrored ||
           upright == Upright::rightMirrored;
}

// The transform that stands the stored bitmap (w × h) upright, in a space whose y runs up.
void applyUprightTransform(pf::GraphicsContext& context, Upright upright, double w, double h) {
    constexpr double kPi = std::numbers::pi;
    switch (upright) {
    case Upright::up: break;
    case Upright::down: context.translate(w, h); context.rotate(kPi); break;
    case Upright::left: context.translate(0, w); context.rotate(3 * kPi / 2); break;
    case Upright::right: context.translate(h, 0); context.rotate(kPi / 2); break;
    case Upright::upMirrored: context.translate(w, 0); context.scaleBy(-1, 1); break;
    case Upright::downMirrored: context.translate(0, h); context.scaleBy(1, -1); break;
    // The mirrored quarter turns: the usual table gives each the other's transform, which
    // would leave the picture turned over; each takes the one that stands it upright.
    case Upright::leftMirrored: context.scaleBy(-1, 1); context.rotate(kPi / 2); break;
    case Upright::rightMirrored: context.translate(h, w); context.scaleBy(-1, 1); context.rotate(3 * kPi / 2); break;
    }
}

// The pixels a side of `points` fills in a context of scale 1, as the context counts them.
int pixelsOf(double points) { return std::max(1, static_cast<int>(std::ceil(points - 1e-9))); }

// The thumbnail of a decoded picture fitted into `width` × `height`: an upright picture no
// smaller than that is shrunk by averaging its pixels (the photos a thumbnail is made of
// nearly always are); any other is drawn turned and scaled as scaleAndRotateImage draws it.
pf::Image thumbnailOf(const pf::Image& image, double width, double height) {
    if (image.orientation() == pf::ImageOrientation::Up) {
        if (pf::Image shrunk = pf::ImageShrink::toPixels(image, pixelsOf(width), pixelsOf(height))) return shrunk;
    }
    return ThumbnailDownloads::scaleAndRotateImage(image, width, height);
}

std::optional<CloudResponse> offlineThumbnail(const std::string& serverPath, int64_t size, bool isBriefCaseFile) {
    const auto copy = CloudServiceCommand::offlineCopyPath(serverPath, isBriefCaseFile);
    if (!copy || !Path::fileExistsAtPath(*copy)) return std::nullopt;
    CloudResponse response;
    const auto content = CloudServiceCommand::read2CmdFromOffLineFile(serverPath, isBriefCaseFile);
    if (!content) return response;
    response.res = ResultCode::kSuccess;
    const double n = static_cast<double>(size);
    // A JPEG much larger than the thumbnail is shrunk while decoding; the thumbnail keeps the
    // proportions of the stored picture.
    pf::Size stored;
    const pf::Image image = pf::Image::decodeAtLeast(*content, n, stored);
    if (!image) return response;
    const double width = stored.width;
    const double height = stored.height;
    const pf::Image scaled = width > height ? thumbnailOf(image, n, height * n / width) : thumbnailOf(image, width * n / height, n);
    if (!scaled) return response;
    pf::Bytes encoded = scaled.jpegData(kThumbnailQuality);
    if (encoded.empty()) encoded = scaled.pngData();
    const std::string file = Path::fullPathOfTempFile(StorageServiceLogic::offlineThumbnailPath(serverPath, size),
                                                      kThumbnailCategory);
    if (!file.empty() && pf::FileUtil::writeCrashSafe(file, encoded)) response.thumbnailImagePath = file;
    response.thumbnailImage = std::make_shared<pf::Image>(scaled);
    return response;
}

CloudResponse serverThumbnail(const std::string& serverPath, int64_t size, const std::optional<std::string>& timestamp,
                              bool isAsynchronousType) {
    auto bytes = std::make_shared<pf::Bytes>();
    const std::string path = pf::format("%@?thumbnail=%ldx%ld", Path::requestPathFromPath(serverPath), size, size);
    auto get = CommandFactory::makeGetCommand({}, path, bytes);
    get->applicationType = "file";
    get->userInfo = ThumbnailDownloads::kThumbnailCommandType;
    if (timestamp) get->setInputOptionValue(*timestamp, "timestamp");
    get->setInputOptionValue("1", "DownLoadOnce");

    CloudResponse response;
    if (isAsynchronousType) {
        if (const auto hub = commonAppDelegate::calDataManger()) hub->addToDoCommand(get);
        StorageServiceLogic::runCommand(get, CloudService::kRunQueued);
        response.res = ResultCode::kSuccess;
        return response;
    }
    commonAppDelegate::setCurrentCmd(get);
    StorageServiceLogic::runCommand(get, StorageServiceLogic::kRunNow);
    response.res = get->commandRes;
    if (response.res == ResultCode::kSuccess && !bytes->empty()) {
        const pf::Image image = pf::Image::decode(*bytes);
        if (image) response.thumbnailImage = std::make_shared<pf::Image>(image);
        return response;
    }
    DownloadAlerts::show(response.res, DownloadAlerts::Kind::thumbnail, serverPath);
    return response;
}

}  // namespace

std::optional<CloudResponse> ThumbnailDownloads::downloadThumbnailImage(const std::string& serverPath, int64_t size,
                                                                        const std::optional<std::string>& timestamp,
                                                                        bool offlineFile, bool isAsynchronousType,
                                                                        bool isBriefCaseFile) {
    if (offlineFile) return offlineThumbnail(serverPath, size, isBriefCaseFile);
    return serverThumbnail(serverPath, size, timestamp, isAsynchronousType);
}

pf::Image ThumbnailDownloads::scaleAndRotateImage(const pf::Image& image, double boundsWidth, double boundsHeight,
                                                  pf::Error* error) {
    const std::optional<Upright> upright = uprightOf(image.orientation());
    if (!upright) {
        if (error) *error = pf::Error{"NSInternalInconsistencyException", 0, std::string(kInvalidOrientation), nullptr};
        return {};
    }
    if (image.isNull()) return {};
    const double w = image.pixelWidth();
    const double h = image.pixelHeight();
    const bool turned = isTurned(*upright);
    pf::BitmapContext context(turned ? pf::Size{boundsHeight, boundsWidth} : pf::Size{boundsWidth, boundsHeight}, 1);
    const double sx = boundsWidth / w;
    const double sy = boundsHeight / h;
    if (turned) {
        context.scaleBy(-sx, sy);
        context.translate(-h, 0);
    } else {
        context.scaleBy(sx, -sy);
        context.translate(0, -h);
    }
    applyUprightTransform(context, *upright, w, h);
    // The stored bitmap drawn with its first row at the top of a space whose y runs up.
    context.translate(0, h);
    context.scaleBy(1, -1);
    context.drawImage(image.withOrientation(pf::ImageOrientation::Up).withScale(1), {0, 0, w, h});
    return context.takeImage();
}

}  // namespace qv
