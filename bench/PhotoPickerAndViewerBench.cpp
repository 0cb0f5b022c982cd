// The photo picker's and the photo viewer's goals, each beside its anchor in the same run.
//
// The export: thirty library items (twenty
// JPEG photos of 4,000 × 3,000 written as delivered, ten HEIC photos of 4,000 × 3,000 made JPEG
// at 0.9) exported into "do_not_delete_bin" as the picker's Done does (PickedAssetExport, on
// this thread), beside a plain loop that reads the same thirty files, decodes the ten HEIC with
// libheif, encodes them with libjpeg-turbo at 90 and writes all thirty results with fopen and
// fwrite, without a sync, as the export writes (goal <= 1.2).
//
// Paging: forty photos of 1,600 × 1,200 in a folder of the in-process emulator, the viewer paged
// from the first to the last or back (each step the 512 thumbnail's request, its decode and the
// layout), beside curl sending the same thumbnail requests with the same header lines (as the
// emulator recorded them) and libjpeg-turbo decoding the same bytes (goal <= 1.5).
#include "bench/CameraPicture.h"
#include "bench/CurlClient.h"
#include "bench/FacadeSession.h"
#include "bench/RecordedRequests.h"
#include "bench/SideBySide.h"
#include "bench/WholeJpeg.h"
#include "bench/WorkSize.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "media/PicViewController.h"
#include "media/PickedAssetExport.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Window.h"
#include "server/RequestRecorder.h"
#include "storage/facade/StorageServiceLogic.h"
#include "tests/support/HeifFixture.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <libheif/heif.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Gives true only when every byte was accepted and the close succeeded too. Empty input leaves an
// empty file and counts as written.
bool writeAll(const std::string& path, const pf::Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the condition so that the handle is released even after a short
    // write. Its result matters because buffered bytes may reach the file only at this point.
    return std::fclose(file) == 0 && written;
}

// An empty file gives empty bytes, while a file that cannot be opened gives nullopt; the export
// anchor stops on the latter.
std::optional<pf::Bytes> readAll(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    pf::Bytes bytes;
    uint8_t buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

// libheif's primary image as interleaved RGB, then libjpeg-turbo at `percent`.
pf::Bytes heifToJpeg(const pf::Bytes& heif, int percent) {
    // Stays empty unless all the libheif steps succeed, so an empty result is how the caller
    // learns of a failure.
    pf::Bytes jpeg;
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // Each call needs what the one before it produced, and && stops at the first failure with the
    // later pointers still null. The context reads straight from the caller's bytes without
    // copying them, so they must stay in place until the context is freed below.
    if (heif_context_read_from_memory_without_copy(context, heif.data(), heif.size(), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code ==
            heif_error_Ok) {
        // libheif may pad its rows, so the encoder is given the real stride instead of width times
        // 3.
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        jpeg = qvbench::encodeWhole({plane, static_cast<size_t>(stride), heif_image_get_width(image, heif_channel_interleaved),
                                     heif_image_get_height(image, heif_channel_interleaved), 3, JCS_RGB},
                                    percent);
    }
    // Released in the reverse order of creation; the null checks cover a chain that stopped early.
    if (image) heif_image_release(image);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(context);
    return jpeg;
}

// Run at the start of each round on both sides, so every round creates its files anew instead of
// overwriting the last round's, and both timings carry the same clearing. Errors are not reported
// here.
void emptyFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
}

// Builds the library on disk before any timing, then lets the picker's export and the plain loop
// work on the same files, each into its own output folder. A round counts only if it delivered as
// many results as there are names.
void BM_PickerExport30ItemsAgainstLibheifAndLibjpegTurbo(benchmark::State& state) {
    // Declared first and so destroyed last, after everything below that refers to paths inside it.
    pf::TemporarySandbox sandbox;
    const int64_t jpegCount = qvbench::workSize(20, 2);
    const int64_t heicCount = qvbench::workSize(10, 1);
    const int width = static_cast<int>(qvbench::workSize(kWidth, 400));
    const int height = static_cast<int>(qvbench::workSize(kHeight, 300));
    const std::string library = sandbox.path() + "/library";
    const std::string anchorOut = sandbox.path() + "/anchor-out";
    std::filesystem::create_directories(library);
    const pf::Bytes jpeg = qvbench::cameraJpeg(width, height);
    const auto heic = qvtest::encodeHeif(width, height, 40, 120, 200);
    if (jpeg.empty() || !heic) {
        state.SkipWithError("no JPEG or HEIC fixture could be made");
        return;
    }
    // One JPEG and one HEIC picture are made and written under all the names, so items of a kind
    // differ in name only.
    std::vector<std::string> names;
    for (int64_t i = 0; i < jpegCount; ++i) names.push_back("photo" + std::to_string(i) + ".jpg");
    for (int64_t i = 0; i < heicCount; ++i) names.push_back("photo" + std::to_string(i) + ".heic");
    for (const auto& name : names) {
        if (!writeAll(library + "/" + name, name.ends_with(".heic") ? *heic : jpeg)) {
            state.SkipWithError("the library could not be written");
            return;
        }
    }
    // The photo library is shared by the whole process, so state from an earlier user is dropped
    // before this folder is set.
    pf::PhotoLibrary::shared().reset();
    pf::PhotoLibrary::shared().setFolder(library);
    const auto assets = pf::PhotoLibrary::shared().assets();
    // Only the parent of this path is wanted: it is the folder the client side empties before each
    // round.
    const std::string exportFolder = pf::FileUtil::parentFolder(qv::PickedAssetExport::newFilePath());

    const std::atomic<bool> willBack{false};
    const auto client = [&] {
        emptyFolder(exportFolder);
        const auto result = qv::PickedAssetExport::exportAssets(assets, willBack, {});
        // Checks both the number of exported entries and the left-out flag; the contents of the
        // exported files are not compared.
        return result.info.size() == names.size() && !result.anyLeftOut;
    };
    const auto anchor = [&] {
        emptyFolder(anchorOut);
        size_t written = 0;
        for (const auto& name : names) {
            const auto bytes = readAll(library + "/" + name);
            if (!bytes) return false;
            // JPEG bytes pass through untouched, as in the export; only HEIC is decoded and
            // encoded again.
            const pf::Bytes out = name.ends_with(".heic") ? heifToJpeg(*bytes, 90) : *bytes;
            // The suffix is added to the full name, so photo0.jpg and photo0.heic become
            // photo0.jpg.bin and photo0.heic.bin and do not overwrite each other.
            if (out.empty() || !writeAll(anchorOut + "/" + name + ".bin", out)) return false;
            ++written;
        }
        return written == names.size();
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    // Reset before reporting, so that the shared library no longer points at a folder that goes
    // away with the sandbox.
    pf::PhotoLibrary::shared().reset();
    reportOrSkip(state, done, "an item was not exported",
                 "30 library items exported by the picker (10 HEIC made JPEG)",
                 "a read, libheif, libjpeg-turbo at 90 and fwrite loop", figures, 1.2);
}
BENCHMARK(BM_PickerExport30ItemsAgainstLibheifAndLibjpegTurbo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(qvbench::kRounds, 2))
    ->UseRealTime();

// ---- paging through forty photos

// The folder's listed photos, by name.
std::vector<std::shared_ptr<qv::fileInformation>> listedPhotos(const std::string& folderId) {
    // A stand-alone folder record with just the key and the type is enough for the listing call. A
    // result other than 1 gives an empty list, which the caller's count check turns into a skipped
    // benchmark.
    auto folder = std::make_shared<qv::fileInformation>();
    folder->uk = "/FOLDER/" + folderId;
    folder->fileType = 1;
    qv::FileInfoList listed;
    if (qv::StorageServiceLogic::getFolderInfo(folder.get(), listed) != 1) return {};
    std::vector<std::shared_ptr<qv::fileInformation>> photos;
    for (const auto& row : listed) {
        if (row->isFile()) photos.push_back(row);
    }
    // The server's order is not relied on: sorting by display name makes paging follow the order
    // in which the photos were put.
    std::sort(photos.begin(), photos.end(), [](const auto& a, const auto& b) {
        return qv::fileInformation::textOf(a->displayName) < qv::fileInformation::textOf(b->displayName);
    });
    return photos;
}

// Pages the viewer through the whole list, forward or back; true when every step showed a picture.
bool pageThrough(qv::PicViewController& viewer, bool forward) {
    // Forty photos make 39 steps. The viewer must already stand at the first photo for a forward
    // pass and at the last for a backward one, so callers change direction after each pass.
    const auto last = static_cast<int64_t>(viewer.pictures().size()) - 1;
    bool shown = true;
    for (int64_t step = 0; step < last; ++step) {
        // changeImage takes no argument; the direction is given through the selected segment, 1
        // for the next photo and 0 for the previous one, so it must be set first.
        viewer.seg()->setSelectedSegmentIndex(forward ? 1 : 0);
        viewer.changeImage();
        // A step without a picture is remembered but does not end the pass, so the remaining
        // photos are still paged.
        shown = shown && viewer.imageRemote().size().width > 100;
    }
    // The end position is checked too: index 39 after going forward through forty photos, 0 after
    // going back.
    return shown && viewer.picIndex() == (forward ? last : 0);
}

// Puts the photos on the emulator, pages once untimed to record the thumbnail requests, then times
// further passes against curl repeating those requests and libjpeg-turbo decoding the answers.
void BM_PhotoViewerPaging40AgainstCurlAndLibjpegTurbo(benchmark::State& state) {
    auto& facade = qvbench::facadeSession();
    facade.makeCurrent();
    const int64_t count = qvbench::workSize(40, 4);
    const std::string folderId = facade.makeFolderIn(facade.myFolderId(), "Paging photos");
    const pf::Bytes photo = qvbench::cameraJpeg(1600, 1200);
    for (int64_t i = 0; i < count; ++i) {
        // Counting from 100 keeps the digits equally long, so sorting by text is also sorting by
        // number; "photo10" would otherwise come before "photo2".
        const std::string name = "photo" + std::to_string(100 + i) + ".jpg";
        // A failed put ends the loop; the list is then shorter than count and the benchmark is
        // skipped below.
        if (facade.putBytesIn(folderId, name, std::string(photo.begin(), photo.end())).empty()) break;
    }
    const auto photos = facade.signedIn ? listedPhotos(folderId) : std::vector<std::shared_ptr<qv::fileInformation>>{};
    if (static_cast<int64_t>(photos.size()) != count) {
        state.SkipWithError("the photos could not be put or listed");
        return;
    }
    auto window = std::make_shared<pf::Window>();
    auto navigation = std::make_shared<pf::NavigationController>(std::make_shared<pf::ViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // The hub's list is filled before the viewer is made and emptied only after the viewer has
    // been released.
    facade.hub->picArray = photos;
    auto viewer = std::make_shared<qv::PicViewController>();
    viewer->setPicIndex(0);
    viewer->loadImage(photos.front());
    navigation->pushViewController(viewer, false);
    (void)pf::RunLoop::main()->runSlice(0.01);

    // A first pass forward records the thumbnail requests the anchor sends again.
    facade.server().recorder().clear();
    // Turned round after every pass, timed or not, because each pass must start where the one
    // before it stopped.
    bool forward = true;
    bool paged = pageThrough(*viewer, forward);
    forward = !forward;
    std::vector<qvbench::RecordedRequest> thumbnails;
    for (auto& request : qvbench::recordedRequests(facade.server())) {
        // Other requests of the pass are left out, so the anchor repeats the 512 thumbnails alone.
        if (request.method == "GET" && request.target.find("thumbnail=512x512") != std::string::npos) {
            thumbnails.push_back(std::move(request));
        }
    }
    qvbench::CurlClient curl(facade.headers());
    const std::string base = "http://127.0.0.1:" + std::to_string(facade.port);
    const auto client = [&] {
        const bool done = pageThrough(*viewer, forward);
        forward = !forward;
        return done;
    };
    const auto anchor = [&] {
        // Starts false when nothing was recorded, as an empty loop would otherwise count as
        // success.
        bool decoded = !thumbnails.empty();
        for (const auto& request : thumbnails) {
            std::string body;
            const long status = curl.request(base + request.target, "GET", request.headers, nullptr, 0, body);
            const qvbench::Bgrx image = qvbench::decodeWhole(pf::Bytes(body.begin(), body.end()));
            // An error answer may still carry a body, so the status is checked along with the
            // decoded width.
            decoded = decoded && status == 200 && image.width > 100;
        }
        return decoded;
    };
    qvbench::RoundFigures figures;
    // The first photo was loaded before the recorder was cleared, so forty photos must leave 39
    // recorded thumbnails, one for each step. A backward pass also takes 39 steps, and all photos
    // hold the same bytes, so the anchor's work matches in both directions. timeBoth stands last
    // so that nothing is timed after a failed first pass.
    const bool done = paged && static_cast<int64_t>(thumbnails.size()) == count - 1 && timeBoth(state, client, anchor, figures);
    // The viewer is taken off the navigation stack and released before the hub's list and the
    // window go. This happens before reporting, on success and failure alike.
    navigation->popToRootViewControllerAnimated(false);
    viewer.reset();
    facade.hub->picArray.clear();
    window.reset();
    reportOrSkip(state, done, "a page showed no picture or a thumbnail failed",
                 "40 photos paged in the viewer (thumbnail, decode, layout)",
                 "curl with the same header lines and libjpeg-turbo", figures, 1.5);
}
BENCHMARK(BM_PhotoViewerPaging40AgainstCurlAndLibjpegTurbo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(qvbench::kRounds, 2))
    ->UseRealTime();

}  // namespace
