// The album's photo goals, each beside its anchor in the same run:
//   - 20 photos of 4,000 × 3,000 made by saveImage up to the queue hand-over (the upright
//     redraw of an upright picture, the JPEG at level 1, quality 0.8, the four GPS tags of the
//     kept fix and the title-and-comment user comment written without re-encoding), beside one
//     copy of each bitmap, libjpeg-turbo encoding it at 0.8 and exiv2 writing the same four GPS
//     tags and the same user comment into the result in memory (goal <= 1.25). The hand-over is
//     caught by the command runner: the queue's own writes are the upload goal's;
//   - thirty 3 MB photos handed to the queue as the album hands a saved photo over and sent by
//     the batch worker to the in-process emulator, beside a curl loop making the same requests
//     with the same headers and writing each photo with the queue's writes (goal >= 0.8 × its
//     rate; see below).
#include "bench/CurlClient.h"
#include "bench/FacadeSession.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "common/PhotoComment.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "media/AlbumViewController.h"
#include "media/GpsInfo.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageMetadata.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/photos/LocationManager.h"
#include "platform/time/RunLoop.h"
#include "storage/StorageServiceLogic.h"

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>
#include <jpeglib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

// Sydney's opera house, as the location stand-in reports it.
constexpr double kLatitude = -33.8568;
constexpr double kLongitude = 151.2153;

// A camera picture: photo-like content (gradients and stripes) decoded from a JPEG, upright.
pf::Image cameraPicture(int width, int height) {
    const double w = width;
    const double h = height;
    pf::BitmapContext context(pf::Size{w, h}, 1, true);
    context.drawLinearGradient({pf::Color(0.9, 0.3, 0.1), pf::Color(0.1, 0.4, 0.9)}, {0, 1}, {0, 0}, {w, h});
    for (int stripe = 0; stripe < 60; ++stripe) {
        context.setFillColor(pf::Color(stripe % 3 / 2.0, stripe % 5 / 4.0, stripe % 7 / 6.0, 0.4));
        context.fillRect(pf::Rect(stripe * w / 60, stripe * h / 97, w / 33, h * 0.6));
    }
    return pf::Image::decode(context.image().jpegData(0.9));
}

// The process keeps a fix, as after the location wait of a save.
bool keepFix() {
    pf::LocationManager::setNextAnswer(pf::LocationManager::Answer::fix(kLatitude, kLongitude));
    const auto request = qv::GpsInfo::create();
    for (int turn = 0; turn < 500 && !request->isFinish(); ++turn) (void)pf::RunLoop::main()->runSlice(0.01);
    return request->isFinish() && qv::GpsInfo::keptFix().has_value();
}

// The anchor's photo: one copy of the bitmap (into `copy`, kept from photo to photo, so that
// the copy costs its bytes and not fresh pages), libjpeg-turbo at `percent` from it, then exiv2
// writing the GPS position and the user comment into the JPEG in memory.
pf::Bytes encodeAndTag(const pf::Image& picture, std::vector<uint8_t>& copy, int percent,
                       const pf::GpsPosition& position, const std::string& comment) {
    const auto* source = picture.bitmapData();
    const int stride = picture.bytesPerRow();
    copy.assign(source, source + static_cast<size_t>(stride) * static_cast<size_t>(picture.pixelHeight()));
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = static_cast<JDIMENSION>(picture.pixelWidth());
    cinfo.image_height = static_cast<JDIMENSION>(picture.pixelHeight());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, percent, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = copy.data() + static_cast<size_t>(cinfo.next_scanline) * static_cast<size_t>(stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const auto rationals = [](const std::array<pf::GpsRational, 3>& parts) {
        Exiv2::URationalValue value;
        for (const auto& part : parts) value.value_.emplace_back(part.numerator, part.denominator);
        return value;
    };
    pf::Bytes tagged;
    try {
        auto image = Exiv2::ImageFactory::open(buffer, static_cast<long>(length));
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        exif["Exif.GPSInfo.GPSLatitudeRef"] = position.latitudeRef;
        exif["Exif.GPSInfo.GPSLatitude"] = rationals(position.latitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = position.longitudeRef;
        exif["Exif.GPSInfo.GPSLongitude"] = rationals(position.longitude);
        exif["Exif.Photo.UserComment"] = "charset=Ascii " + comment;
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
        io.close();
        tagged.assign(written.pData_, written.pData_ + written.size_);
    } catch (const std::exception&) {
        tagged.clear();
    }
    std::free(buffer);
    return tagged;
}

// A photo reads back at the picture's size with the fix and the comment.
bool stampedAsSaved(const pf::Bytes& jpeg, const pf::Image& picture, const pf::GpsPosition& position,
                    const std::string& comment) {
    const auto size = pf::Image::pixelSizeOf(jpeg);
    const auto metadata = pf::ImageMetadata::read(jpeg);
    return size && size->width == picture.pixelWidth() && size->height == picture.pixelHeight() && metadata &&
           metadata->gpsPosition() == position && metadata->userComment() == comment;
}

void BM_PhotoSaving20Of4000x3000AgainstLibjpegTurboAndExiv2(benchmark::State& state) {
    auto& facade = qvbench::facadeSession();
    facade.makeCurrent();
    const int64_t photos = qvbench::workSize(20, 2);
    const pf::Image picture = qvbench::isSmokeRun() ? cameraPicture(400, 300) : cameraPicture(4000, 3000);
    facade.hub->configDefine->defaultRedirectSave = true;
    facade.hub->configDefine->defaultPicSizeSelectedIndex = 1;
    const bool fixKept = keepFix();
    const pf::GpsPosition position = qv::GpsInfo::positionOf({kLatitude, kLongitude});
    const std::string comment = qv::buildPhotoCommentXml("", "");

    // The hand-over: the commands the album queues, caught before the queue.
    std::vector<std::shared_ptr<qv::CloudServiceCommand>> handedOver;
    qv::StorageServiceLogic::setCommandRunner([&](int64_t, const std::shared_ptr<qv::CloudServiceCommand>& command) {
        handedOver.push_back(command);
        command->commandRes = 1;
    });
    auto album = std::make_shared<qv::AlbumViewController>();
    auto camera = std::make_shared<pf::ImagePickerController>();
    const pf::ImagePickerMediaInfo shot{std::string(pf::ImagePickerController::kMediaTypeImage), picture, std::nullopt};
    const auto client = [&] {
        handedOver.clear();
        for (int64_t photo = 0; photo < photos; ++photo) {
            album->imagePickerDidFinishPickingMediaWithInfo(*camera, shot);
            album->saveImage(false);
        }
        if (handedOver.size() != static_cast<size_t>(photos)) return false;
        for (const auto& command : handedOver) {
            if (!command->inputParameter || !command->inputParameter->memoryData ||
                command->inputParameter->memoryData->empty()) {
                return false;
            }
        }
        return true;
    };
    pf::Bytes anchorPhoto;
    std::vector<uint8_t> bitmapCopy;
    const auto anchor = [&] {
        for (int64_t photo = 0; photo < photos; ++photo) {
            anchorPhoto = encodeAndTag(picture, bitmapCopy, 80, position, comment);
            if (anchorPhoto.empty()) return false;
        }
        return true;
    };
    qvbench::RoundFigures figures;
    const bool done = fixKept && timeBoth(state, client, anchor, figures) && !handedOver.empty() &&
                      stampedAsSaved(*handedOver.back()->inputParameter->memoryData, picture, position, comment) &&
                      stampedAsSaved(anchorPhoto, picture, position, comment);
    qv::StorageServiceLogic::setCommandRunner({});
    if (!done) {
        state.SkipWithError("a photo was not made, stamped or handed over");
        return;
    }
    report(state, "20 photos of 4000 x 3000 saved to the queue hand-over",
           "a bitmap copy, libjpeg-turbo at 0.8 and exiv2's GPS and comment", figures, 1.25);
}
BENCHMARK(BM_PhotoSaving20Of4000x3000AgainstLibjpegTurboAndExiv2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(qvbench::kRounds, 2))
    ->UseRealTime();

}  // namespace
