// The album's photo goals, each beside its anchor in the same run:
//   - 20 photos of 4,000 × 3,000 made by saveImage up to the queue hand-over (the upright
//     redraw of an upright picture, the JPEG at level 1, quality 0.8, the four GPS tags of the
//     kept fix and the user comment of an empty title and comment, as a photo saved without the
//     comment dialog, written without re-encoding), beside one copy of each bitmap,
//     libjpeg-turbo encoding it at 0.8 and exiv2 writing the same four GPS tags and the same
//     user comment into the result in memory (goal <= 1.25). The hand-over is caught by the
//     command runner: the queue's own writes are the upload goal's;
//   - thirty 3 MB photos handed to the queue as the album hands a saved photo over
//     (nextPhotoPath, handOverPhoto) and sent by the service's batch worker to the in-process
//     emulator (its one-second pauses moved past on a virtual clock), beside a curl loop sending
//     the requests the emulator recorded in the set-up (the status query and the 1 MiB POST
//     pieces, same header lines, under new names) and writing each photo with the writes and
//     syncs the queue makes per command, counted below (goal >= 0.8 × its rate).
#include "bench/CameraPicture.h"
#include "bench/CurlClient.h"
#include "bench/FacadeSession.h"
#include "bench/RecordedRequests.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "bench/WholeJpeg.h"
#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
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
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/time/RunLoop.h"
#include "platform/time/VirtualClock.h"
#include "server/RequestRecorder.h"
#include "storage/facade/StorageServiceLogic.h"

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>
#include <jpeglib.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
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
pf::Image cameraPicture(int width, int height) { return pf::Image::decode(qvbench::cameraJpeg(width, height)); }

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
    const auto rationals = [](const std::array<pf::GpsRational, 3>& parts) {
        Exiv2::URationalValue value;
        for (const auto& part : parts) value.value_.emplace_back(part.numerator, part.denominator);
        return value;
    };
    pf::Bytes tagged;
    const qvbench::PixelRows rows{copy.data(), static_cast<size_t>(stride), picture.pixelWidth(), picture.pixelHeight()};
    qvbench::encodeRows(rows, percent, [&](const uint8_t* jpeg, size_t length) {
        try {
            auto image = Exiv2::ImageFactory::open(jpeg, static_cast<long>(length));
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
    });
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
    reportOrSkip(state, done, "a photo was not made, stamped or handed over",
                 "20 photos of 4000 x 3000 saved to the queue hand-over",
                 "a bitmap copy, libjpeg-turbo at 0.8 and exiv2's GPS and comment", figures, 1.25);
}
BENCHMARK(BM_PhotoSaving20Of4000x3000AgainstLibjpegTurboAndExiv2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(qvbench::kRounds, 2))
    ->UseRealTime();

// ---- thirty 3 MB photos through the queue to the emulator

constexpr int64_t kPhotoBytes = 3'000'000;

// Photo-sized JPEGs that differ from one another (a comment segment naming each after the
// start of image), so that each is a file of its own on the server.
std::vector<pf::Bytes> photoFiles(int64_t count) {
    // Noise compresses as little as a detailed photo: about 3 MB at 2,100 × 1,600 and 0.9.
    const int width = 2100;
    const int height = 1600;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint32_t seed = 2463534242U;
    for (auto& byte : pixels) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        byte = static_cast<uint8_t>(seed);
    }
    const pf::Bytes base = pf::Image::fromARGB32(width, height, width * 4, pixels.data()).jpegData(0.9);
    std::vector<pf::Bytes> photos;
    for (int64_t photo = 0; photo < count && base.size() > 2; ++photo) {
        const std::string name = "photo " + std::to_string(photo);
        const size_t length = name.size() + 2;
        std::string segment = {'\xFF', '\xFE', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
        segment += name;
        pf::Bytes bytes = base;
        bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
        photos.push_back(std::move(bytes));
    }
    return photos;
}

// The album's hand-over of each photo, then the service's batch worker sending the queue to the
// emulator; its one-second pause before each command is pacing, not work, and is moved past on
// the virtual clock as soon as the worker sleeps. True when every photo was queued and sent.
bool queueAndSend(qvbench::FacadeSession& facade, const std::vector<pf::Bytes>& photos,
                  const std::shared_ptr<pf::VirtualClock>& clock, std::vector<std::string>& paths) {
    pf::ScopedClockOverride useClock(clock);
    paths.clear();
    for (const auto& photo : photos) {
        paths.push_back(qv::AlbumViewController::nextPhotoPath());
        if (paths.back().empty()) return false;
        qv::AlbumViewController::handOverPhoto(photo, paths.back());
    }
    const auto limit = qvbench::Clock::now() + std::chrono::seconds(120);
    while (facade.service->getBatchCount() > 0) {
        if (qvbench::Clock::now() > limit) return false;
        // The worker's pause is moved past as soon as it starts, the main loop's work done between.
        if (clock->waitForSleeper(qv::BatchThread::kThreadName, 0.0005)) clock->advance(qv::BatchThread::kStartWaitSeconds);
        (void)pf::RunLoop::main()->runSlice(0);
    }
    facade.service->batchStore().flush();
    return true;
}

// ---- the anchor's writes: what the queue does on disk for each command, as strace counted it
// over ten rounds of thirty photos (360 commands: 360 command files, 354 writes of the queue
// file, its background writer folding the few changes made close together):
//   the hand-over: one line appended to the journal (not synced); the command file holding the
//     photo written to a temporary file, synced and renamed over its name; the queue file
//     rewritten durably after both of its folders are synced (temporary file, sync, rename,
//     the folder synced);
//   after the upload: the command file deleted, its queue entry gone with the next rewrite
//     (the round's last one when the queue is flushed).
// That is 5 syncs of files and folders, 2 renames and one deletion per photo, and one more
// queue file of 4 syncs a round.

bool syncedPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool writeThenRename(const std::string& path, const uint8_t* data, size_t size) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size) && ::fsync(fd) == 0;
    ::close(fd);
    return written && ::rename(temporary.c_str(), path.c_str()) == 0;
}

// A queue of photo files in a folder of its own, written as the batch queue writes its own.
class QueueLikeWrites {
public:
    explicit QueueLikeWrites(std::string folder) : folder_(std::move(folder)) {}

    // The photo queued under `name`: journalled, written durably, the queue file rewritten.
    bool handOver(const std::string& name, const pf::Bytes& photo) {
        const std::string line = name + "\n";
        const int fd = ::open((folder_ + "/journal").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        const bool appended = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        if (fd >= 0) ::close(fd);
        queue_.push_back(name);
        return appended && writeThenRename(folder_ + "/" + name, photo.data(), photo.size()) && writeQueue();
    }
    // The photo sent: its file deleted, its entry gone from the next rewrite.
    bool sent(const std::string& name) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), name));
        return ::unlink((folder_ + "/" + name).c_str()) == 0;
    }
    // The queue file rewritten durably after both folders are synced (one folder here).
    bool writeQueue() {
        std::string list;
        for (const auto& name : queue_) list += name + "\n";
        return syncedPath(folder_) && syncedPath(folder_) &&
               writeThenRename(folder_ + "/queue", reinterpret_cast<const uint8_t*>(list.data()), list.size()) &&
               syncedPath(folder_);
    }

private:
    std::string folder_;
    std::vector<std::string> queue_;
};

// The target of a recorded request with its file's name given a prefix of the round's.
std::string renamed(const std::string& target, const std::string& path, const std::string& prefix) {
    const size_t slash = path.rfind('/');
    return path.substr(0, slash + 1) + prefix + path.substr(slash + 1) + target.substr(path.size());
}

// The photo whose bytes a recorded request carries, by its path; -1 for none.
int64_t photoOf(const qvbench::RecordedRequest& request, const std::vector<std::string>& paths) {
    const std::string path = request.target.substr(0, request.target.find('?'));
    for (size_t at = 0; at < paths.size(); ++at) {
        if (paths[at] == path) return static_cast<int64_t>(at);
    }
    return -1;
}

// The curl loop of a round: each photo written as the queue writes it, then the requests the
// client made for it (under a new name), then its file deleted as the queue deletes it.
bool curlRound(qvbench::CurlClient& curl, const std::string& base, const std::vector<qvbench::RecordedRequest>& requests,
               const std::vector<std::string>& paths, const std::vector<pf::Bytes>& photos, QueueLikeWrites& writes,
               int round) {
    const std::string prefix = "c" + std::to_string(round) + "-";
    for (size_t photo = 0; photo < photos.size(); ++photo) {
        if (!writes.handOver("photo" + std::to_string(photo), photos[photo])) return false;
    }
    for (const auto& request : requests) {
        const int64_t photo = photoOf(request, paths);
        if (photo < 0) return false;
        const pf::Bytes& bytes = photos[static_cast<size_t>(photo)];
        const std::string range = request.header("x-xqs-file-write-range");
        const size_t from = range.empty() ? 0 : std::stoul(range);
        const size_t to = range.empty() ? 0 : std::stoul(range.substr(range.find('-') + 1)) + 1;
        if (to > bytes.size() || from > to) return false;
        std::string body;
        const std::string path = paths[static_cast<size_t>(photo)];
        const long status = curl.request(base + renamed(request.target, path, prefix), request.method, request.headers,
                                         bytes.data() + from, to - from, body);
        if (status < 200 || status > 299) return false;
        if (request.method != "GET" && to == bytes.size() && !writes.sent("photo" + std::to_string(photo))) return false;
    }
    return writes.writeQueue();
}

void BM_PhotoUploads30Of3MBAgainstCurl(benchmark::State& state) {
    auto& facade = qvbench::facadeSession();
    facade.makeCurrent();
    const auto photos = photoFiles(qvbench::workSize(30, 3));
    auto clock = std::make_shared<pf::VirtualClock>();
    std::vector<std::string> paths;
    // The requests of one round, as the emulator lists them, for curl to send in each round.
    facade.server().recorder().clear();
    bool done = facade.signedIn && queueAndSend(facade, photos, clock, paths);
    const auto requests = qvbench::recordedRequests(facade.server());
    const std::string base = facade.hub->storageConfig->connectUrl.get();
    const std::string folder = pf::Sandbox::documents() + "/upload-bench";
    done = done && pf::FileUtil::createDirectories(folder);
    qvbench::CurlClient curl({});
    QueueLikeWrites writes(folder);
    int round = 0;
    std::vector<std::string> sentPaths;
    const auto client = [&] { return queueAndSend(facade, photos, clock, sentPaths); };
    const auto anchor = [&] { return curlRound(curl, base, requests, paths, photos, writes, ++round); };
    qvbench::RoundFigures figures;
    done = done && !requests.empty() && timeBoth(state, client, anchor, figures);
    if (done) {
        std::fprintf(stderr, "%zu photos of %zu bytes: %zu requests a round\n", photos.size(), photos.front().size(),
                     requests.size());
    }
    reportOrSkip(state, done, "a photo was not queued or not sent",
                 "thirty 3 MB photos queued by the album and sent by the batch worker", "curl with the queue's writes",
                 figures, qvbench::Goal::atLeast(0.8));
}
BENCHMARK(BM_PhotoUploads30Of3MBAgainstCurl)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(qvbench::kRounds, 2))
    ->UseRealTime();

}  // namespace
