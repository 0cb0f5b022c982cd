/*
 * Turns picked photo-library items into local files and a list of dictionaries describing them.
 * exportAssets walks the items in order on the calling thread, takes a path from newFilePath and
 * passes it to writeImage or writeVideo; only a successful write gets an entry from entryFor. A
 * movie's write reports through a callback, so writeVideo and that callback share a VideoWrite
 * under its lock. The caller's isWillBack flag can end the loop after any item, and the list built
 * so far is then dropped.
 */
#include "media/PickedAssetExport.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Image.h"
#include "platform/time/Clock.h"
#include "platform/time/ClockCondition.h"
#include "screens/VeskImagePickerControllerDelegate.h"

#include <mutex>
#include <thread>

namespace qv {

namespace {

using Keys = VeskImagePickerControllerDelegate;

// One movie write the export waits for. A write that comes after the export gave up deletes
// what it wrote, so no file outlives the wait unannounced.
struct VideoWrite {
    // Must stay declared before done, which is constructed from it.
    std::mutex lock;
    pf::ClockCondition done{lock};
    bool finished = false;    // guarded by lock
    bool succeeded = false;   // guarded by lock
    bool abandoned = false;   // guarded by lock
};

bool writeVideo(const pf::PhotoAsset& asset, const std::string& path) {
    auto& library = pf::PhotoLibrary::shared();
    // The loop has no break, so a later match replaces an earlier one: with a Video followed by a
    // PairedVideo, the PairedVideo is written.
    std::optional<pf::PhotoAssetResource> chosen;
    for (const auto& resource : library.assetResources(asset)) {
        if (resource.type == pf::PhotoAssetResource::Type::Video || resource.type == pf::PhotoAssetResource::Type::PairedVideo) {
            chosen = resource;
        }
    }
    if (!chosen) return false;
    // Shared with the callback, which may still run after this function has timed out and
    // returned.
    auto write = std::make_shared<VideoWrite>();
    library.writeDataForAssetResource(*chosen, path, [write, path](std::optional<pf::Error> failure) {
        bool abandoned = false;
        {
            std::lock_guard hold(write->lock);
            write->finished = true;
            write->succeeded = !failure;
            abandoned = write->abandoned;
        }
        write->done.notifyAll();
        if (abandoned) (void)pf::FileUtil::remove(path);
    });
    std::unique_lock hold(write->lock);
    const bool finished =
        write->done.waitFor(hold, PickedAssetExport::kVideoWriteSeconds, [&write] { return write->finished; });
    // The lock is held again after the wait, so a callback that has not yet set finished will find
    // abandoned set and delete its late file.
    if (!finished) write->abandoned = true;
    return finished && write->succeeded;
}

bool writeImage(const pf::PhotoAsset& asset, const std::string& path, const std::atomic<bool>& isWillBack) {
    const auto delivered = pf::PhotoLibrary::shared().requestImageData(asset, false);
    if (!delivered) return false;
    const auto bytes = PickedAssetExport::imageFileData(*delivered);
    // The flag is read again because fetching and converting take time. exportAssets does not
    // count a false caused by a stop as an item left out.
    if (!bytes || isWillBack.load()) return false;
    // A copy of the library's item, handed on at once: rewritten from the library if lost.
    return pf::FileUtil::writeCrashSafe(path, *bytes);
}

pf::Value::Dictionary entryFor(const pf::PhotoAsset& asset, const std::string& path, bool photo) {
    return pf::Value::Dictionary{
        {std::string(Keys::kCreateDate), pf::Value(asset.creationDate)},
        {std::string(Keys::kMediaType), pf::Value(std::string(photo ? Keys::kTypePhoto : Keys::kTypeVideo))},
        {std::string(Keys::kMediaURL), pf::Value(path)},
    };
}

}  // namespace

std::string PickedAssetExport::newFilePath() {
    return Path::fullPathOfTempFile(Path::randomName() + "." + std::string(kExtension),
                                    Path::keepCategory(kCategoryWord), true);
}

std::optional<pf::Bytes> PickedAssetExport::imageFileData(const pf::PhotoImageData& data) {
    if (data.dataUTI != pf::PhotoLibrary::kTypeHEIC && data.dataUTI != pf::PhotoLibrary::kTypeHEIF) return data.data;
    pf::Bytes jpeg = pf::Image::jpegFromHeif(data.data, kJpegQuality);
    if (jpeg.empty()) return std::nullopt;
    return jpeg;
}

PickedAssetExport::Result PickedAssetExport::exportAssets(const std::vector<pf::PhotoAsset>& assets,
                                                          const std::atomic<bool>& isWillBack, const Progress& progress) {
    Result result;
    const size_t total = assets.size();
    for (size_t k = 1; k <= total; ++k) {
        const auto& asset = assets[k - 1];
        const bool photo = asset.mediaType == pf::PhotoAsset::MediaType::Photo;
        const bool video = asset.mediaType == pf::PhotoAsset::MediaType::Video;
        std::string path;
        if (photo || video) {
            path = newFilePath();
            // The tests run left to right, so neither writer is called with an empty path or once
            // a stop is seen.
            const bool written = !path.empty() && !isWillBack.load() &&
                                 (photo ? writeImage(asset, path, isWillBack) : writeVideo(asset, path));
            if (written) {
                result.info.emplace_back(entryFor(asset, path, photo));
            } else if (!isWillBack.load()) {
                // An empty path counts as a failure too. The removal clears whatever a failed
                // write may have left at the path.
                result.anyLeftOut = true;
                if (!path.empty()) (void)pf::FileUtil::remove(path);
            }
        }
        // Items of other media types and failed ones count as well; with four items the callback
        // gets 0.25, 0.5, 0.75 and 1.
        if (progress) progress(static_cast<double>(k) / static_cast<double>(total));
        std::this_thread::yield();
        if (isWillBack.load()) {
            // This file may have been written in full and already be listed in result, but the
            // empty Result returned next no longer names it.
            if (!path.empty()) (void)pf::FileUtil::remove(path);
            return Result{};
        }
    }
    return result;
}

}  // namespace qv
