// The storage facade's goals, each beside its anchor in the same run:
//   - the file copy of a 256 MiB offline copy (the caller's run loop turning meanwhile), beside
//     a plain copy loop of the same file (both files opened once, one 256 KiB buffer); the longest gap
//     between two turns of the run loop is printed too (goal: ≥ 0.8 × the anchor's MB/s, gaps
//     under 100 ms);
//   - the temporary-file download of a 64 MiB file from the emulator, beside curl fetching the
//     same URL (goal: ≥ 0.9 × curl's MB/s);
//   - the offline thumbnail of a 4000 × 3000 JPEG at 512 (decode, scale, encode at quality 1.0,
//     write), beside libjpeg-turbo doing the same with an area-averaging scale (goal: ≤ 1.5 ×
//     its time);
//   - the page viewer's pages of a 12-page document of 1240 × 1754 JPEGs, fetched around the
//     first page with the sweeps (their 2 s wait skipped on a virtual clock), each with its
//     thumbnail and low-quality copy, beside curl fetching the same page URLs and pf::Image
//     decoding, resizing and encoding the same two copies (goal: ≤ 1.5 × its time per page);
//   - the page viewer halving a 4000 × 3000 page in its file, beside libjpeg-turbo decoding
//     at half size and encoding at quality 100 (goal: ≤ 1.3 × its time).
#include "bench/Elapsed.h"
#include "bench/FacadeSession.h"
#include "bench/QuietServer.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "bench/WholeJpeg.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "app/RoomConnections.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/net/Reachability.h"
#include "platform/time/RunLoop.h"
#include "platform/time/Timer.h"
#include "server/ObjectStore.h"
#include "server/PageDocuments.h"
#include "server/Server.h"
#include "server/ServerConfig.h"
#include "server/WirePaths.h"
#include "storage/facade/StorageServiceLogic.h"
#include "viewer/DerivedPageImages.h"
#include "viewer/PdfPageSource.h"
#include "platform/time/VirtualClock.h"
#include "common/GeometryHelpers.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvbench::Clock;
using qvbench::secondsSince;
constexpr int64_t kMiB = 1024 * 1024;
constexpr size_t kPieceBytes = 262144;


// A plain copy loop: both files opened once, one buffer, read and write until the end.
bool plainCopy(const std::string& source, const std::string& destination, uint64_t from) {
    // Each handle closes its file on an early return, and unique_ptr does not call fclose on a
    // null one, so a failed open needs no care of its own.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::fopen(source.c_str(), "rb"), std::fclose);
    std::unique_ptr<std::FILE, decltype(&std::fclose)> out(std::fopen(destination.c_str(), "wb"), std::fclose);
    // Reading starts at `from`, which lets the caller leave out the head that stands before the
    // content in an offline copy.
    if (!in || !out || std::fseek(in.get(), static_cast<long>(from), SEEK_SET) != 0) return false;
    std::vector<char> buffer(kPieceBytes);
    // A count of 0 ends the loop at the end of the file and on a read error alike; the ferror
    // check after the loop tells the two apart.
    while (const size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get())) {
        if (std::fwrite(buffer.data(), 1, got, out.get()) != got) return false;
    }
    // The last buffered bytes may reach the disk only at the close, so its result counts as part
    // of the copy. release() hands the file over first, or the unique_ptr would close it a second
    // time.
    return !std::ferror(in.get()) && std::fclose(out.release()) == 0;
}

// curl takes any return other than size × count as a failed transfer. A short write therefore
// stops the download, and curlToFile then answers 0.
std::size_t toFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, 1, size * count, static_cast<std::FILE*>(file));
}

// Fetches `url` into the file at `path` and returns the HTTP status, or 0 when the file cannot be
// opened or the transfer fails. The status alone does not show that the file is whole, so the
// caller compares its size as well.
long curlToFile(const std::string& url, const std::vector<std::string>& headerLines, const std::string& path) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    curl_slist* headers = nullptr;
    for (const auto& line : headerLines) headers = curl_slist_append(headers, line.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::vector<char> buffer(static_cast<size_t>(kMiB));
    // The stream writes through this 1 MiB buffer until it is closed, so the vector has to outlive
    // the fclose below. setvbuf also has to come before the first write to the stream.
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    // Keeps curl from using signals for its timeouts, which do not go well with a process that
    // runs several threads.
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    // curl keeps a pointer to this list and does not copy it, so the list is freed only after the
    // transfer has ended.
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, file);
    long status = 0;
    // An answer such as 404 is still CURLE_OK here, since CURLOPT_FAILONERROR is not set. The
    // error body is then written like any other, and only the returned status shows it.
    if (curl_easy_perform(handle.get()) == CURLE_OK) curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    // Closing flushes the buffer, so the size the caller reads afterwards includes the last bytes.
    std::fclose(file);
    curl_slist_free_all(headers);
    return status;
}

// ---- libjpeg-turbo: decode shrunk by its DCT scaling, area-averaged scale, encode at quality 100

struct RgbImage {
    // Rows follow each other without padding: pixel (x, y) starts at byte (y × width + x) × 3. The
    // decoder, the scaler and the encoder all count on this.
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGB
};

// Shrinks while decoding, as the client does: the smallest of 1/8, 1/4 and 1/2 whose longer
// side still holds `longSide` pixels.
RgbImage decodeJpeg(const pf::Bytes& data, unsigned longSide) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from the caller's bytes and makes no copy, so `data` must stay
    // unchanged until decoding is finished.
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Set after jpeg_read_header, which fills in the defaults, and before jpeg_start_decompress,
    // which acts on them. The same holds for the scale chosen below.
    cinfo.out_color_space = JCS_RGB;
    const unsigned longer = std::max(cinfo.image_width, cinfo.image_height);
    // Tries the strongest shrink first and rounds up, as libjpeg does for its output size. For a
    // longer side of 4000 and longSide 512, 1/8 gives 500, which is too small, and 1/4 gives 1000,
    // so the image decodes at 1000 × 750. For longSide 2000 only 1/2 fits. When none fits, as with
    // 800 and 512 (1/2 gives 400), the image decodes at full size.
    for (unsigned denominator : {8u, 4u, 2u}) {
        if ((longer + denominator - 1) / denominator >= longSide) {
            cinfo.scale_num = 1;
            cinfo.scale_denom = denominator;
            break;
        }
    }
    jpeg_start_decompress(&cinfo);
    // The output size is known only after jpeg_start_decompress has applied the scale, so the
    // pixels are allocated here and not from the header's size.
    RgbImage image{static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), {}};
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines moves output_scanline on by the rows it delivers, so the row pointer
        // is worked out anew on each pass and the loop needs no counter.
        JSAMPROW row = image.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(image.width) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

// Gives each target pixel the plain mean of the block of source pixels it covers. Block edges are
// rounded down to whole pixels, so neighbouring blocks may differ in size by one but leave no gap
// between them when shrinking.
RgbImage areaScaled(const RgbImage& source, int width, int height) {
    RgbImage scaled{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 3)};
    for (int y = 0; y < height; ++y) {
        // From 750 rows to 384, row 0 covers source row 0 alone (0 to 1) and row 1 covers rows 1
        // and 2 (750 / 384 = 1 to 1500 / 384 = 3). The max keeps at least one row in the block
        // when the target is larger than the source; an empty block would make the division below
        // one by zero.
        const int top = y * source.height / height, bottom = std::max(top + 1, (y + 1) * source.height / height);
        for (int x = 0; x < width; ++x) {
            const int left = x * source.width / width, right = std::max(left + 1, (x + 1) * source.width / width);
            // 32 bits hold the sum of over 16 million samples of 255, far more than a block has at
            // the scales used here.
            uint32_t sum[3] = {0, 0, 0};
            for (int sy = top; sy < bottom; ++sy) {
                const uint8_t* pixel = source.pixels.data() + (static_cast<size_t>(sy) * static_cast<size_t>(source.width) + static_cast<size_t>(left)) * 3;
                for (int sx = left; sx < right; ++sx, pixel += 3) {
                    sum[0] += pixel[0];
                    sum[1] += pixel[1];
                    sum[2] += pixel[2];
                }
            }
            const uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
            uint8_t* out = scaled.pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            // The division drops the fraction, so a mean of 127.75 is stored as 127.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
    return scaled;
}

pf::Bytes encodeJpeg(const RgbImage& image) {
    return qvbench::encodeWhole({image.pixels.data(), static_cast<size_t>(image.width) * 3, image.width, image.height, 3, JCS_RGB}, 100);
}

// ---- the benchmarks

void BM_OfflineFileCopy256MiBAgainstCopyLoop(benchmark::State& state) {
    qvbench::FacadeSession& facade = qvbench::facadeSession();
    const int64_t size = qvbench::workSize(256 * kMiB, 8 * kMiB);
    const std::string copy = *qv::Path::getOffLineLocalPath("/FILE/bench/large.bin");
    const std::string local = qv::Path::fullPathOfTempFile("large.bin");
    const std::string anchorCopy = local + ".anchor";
    // The offline copy is a head of kOfflineHeadBytes followed by `size` bytes of content. Both
    // sides have to leave the head out, which is why each checks its result against `size` and not
    // against the length of the stored file.
    if (!qvbench::writePattern(copy, size, qv::CloudServiceCommand::kOfflineHeadBytes)) {
        state.SkipWithError("the offline copy could not be written");
        return;
    }
    (void)facade;
    qvbench::RoundFigures figures;
    qvbench::RoundFigures gaps;  // each round's longest gap between two turns of the run loop
    double longestGap = 0;
    bool done = true;
    const auto client = [&] {
        double roundGap = 0;
        auto last = Clock::now();
        // The timer can tick only when the run loop turns, so the time between two ticks shows how
        // long the copy kept the loop from turning. With a period of 10 ms, an undisturbed loop
        // gives gaps of about that length.
        const auto turns = pf::Timer::scheduled(0.01, true, [&](pf::Timer&) {
            roundGap = std::max(roundGap, secondsSince(last));
            last = Clock::now();
        });
        qv::FileDownloads::Download download;
        download.serverPath = "/FILE/bench/large.bin";
        download.targetFileSize = size;
        download.offlineFile = true;
        const bool copied = qv::StorageServiceLogic::downloadFileToFile(local, download).res == 1;
        // The callback holds references to roundGap and last, which end with this lambda, so the
        // timer must be stopped before the lambda returns.
        turns->invalidate();
        // Counts the stretch from the last tick to the end of the copy. If the timer never ticked,
        // this makes the whole copy one gap instead of reporting 0.
        roundGap = std::max(roundGap, secondsSince(last));
        longestGap = std::max(longestGap, roundGap);
        gaps.add(roundGap);
        return copied && pf::FileUtil::size(local) == static_cast<uint64_t>(size);
    };
    const auto anchor = [&] {
        return plainCopy(copy, anchorCopy, qv::CloudServiceCommand::kOfflineHeadBytes) &&
               pf::FileUtil::size(anchorCopy) == static_cast<uint64_t>(size);
    };
    done = qvbench::timeBoth(state, client, anchor, figures);
    // The files are removed before the result is looked at, so a failed run does not leave them on
    // the disk either.
    for (const auto& path : {copy, local, anchorCopy}) (void)pf::FileUtil::remove(path);
    if (!done) {
        state.SkipWithError("the copy failed");
        return;
    }
    const double clientSeconds = figures.oursTotal();
    const double anchorSeconds = figures.anchorTotal();
    // The two totals cover all rounds, so the amount does too: three rounds of 256 MiB count as
    // 768.
    const double megabytes = static_cast<double>(size) / static_cast<double>(kMiB) * static_cast<double>(figures.rounds());
    state.counters["facade_MBps"] = megabytes / clientSeconds;
    state.counters["copy_loop_MBps"] = megabytes / anchorSeconds;
    // Speeds are compared here, so the anchor's time stands on top and higher is better. With 2 s
    // for the copy loop and 2.5 s for the facade the ratio is 0.8, just at the goal.
    state.counters["ratio"] = anchorSeconds / clientSeconds;
    state.counters["longest_turn_gap_ms"] = longestGap * 1e3;
    std::fprintf(stderr, "offline file copy: facade %.1f MB/s, plain copy loop %.1f MB/s, ratio %.2f (goal >= 0.8); longest gap between run-loop turns %.1f ms (goal < 100)\n",
                 megabytes / clientSeconds, megabytes / anchorSeconds, anchorSeconds / clientSeconds, longestGap * 1e3);
    figures.printRow("offline file copy 256 MiB / plain copy loop", qvbench::Goal::atLeast(0.8));
    // The gaps are kept in seconds, so 0.1 is the goal of 100 ms.
    gaps.printRow("offline file copy 256 MiB, longest gap between run-loop turns", qvbench::Goal::below(0.1));
}
// The number of rounds is fixed, since the library would otherwise choose it from the measured
// time. Real time is used because CPU time would leave out the waits for the disk.
BENCHMARK(BM_OfflineFileCopy256MiBAgainstCopyLoop)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

void BM_TemporaryFileDownload64MiBAgainstCurl(benchmark::State& state) {
    qvbench::FacadeSession& facade = qvbench::facadeSession();
    const int64_t size = qvbench::workSize(64 * kMiB, 8 * kMiB);
    if (!facade.signedIn || !facade.putFile("download.bin", size)) {
        state.SkipWithError("the session or the file could not be made");
        return;
    }
    auto record = std::make_shared<qv::fileInformation>();
    record->uk = "/FILE/download.bin";
    record->displayName = "download.bin";
    record->fileSize = static_cast<uint64_t>(size);
    const std::string anchorFile = qv::Path::fullPathOfTempFile("download.curl");
    const std::string url = facade.hub->storageConfig->connectUrl.get() + "/FILE/download.bin";
    qvbench::RoundFigures figures;
    const auto client = [&] {
        // The history buffer is cleared at the start of every round, inside the client's own call
        // and thus as part of its work.
        facade.service->historyBuffer().clearAllBuffer();
        const auto response = qv::StorageServiceLogic::downloadFileToFile(*record, {}, nullptr, nullptr);
        // The path of the fetched file is read back from the settings after the call. The size has
        // to be checked before the removal below, which clears the way for the next round.
        const std::string content = facade.settings->localPathOfCurrentFile.get().value_or("");
        const bool fetched = response.res == 1 && pf::FileUtil::size(content) == static_cast<uint64_t>(size);
        (void)pf::FileUtil::remove(content);
        return fetched;
    };
    const auto anchor = [&] {
        // Both conditions are needed: an error page can arrive without a curl error, and a status
        // of 200 does not prove that every byte was written.
        return curlToFile(url, facade.headers(), anchorFile) == 200 &&
               pf::FileUtil::size(anchorFile) == static_cast<uint64_t>(size);
    };
    const bool done = qvbench::timeBoth(state, client, anchor, figures);
    (void)pf::FileUtil::remove(anchorFile);
    if (!done) {
        state.SkipWithError("a download failed");
        return;
    }
    const double clientSeconds = figures.oursTotal();
    const double curlSeconds = figures.anchorTotal();
    const double megabytes = static_cast<double>(size) / static_cast<double>(kMiB) * static_cast<double>(figures.rounds());
    state.counters["facade_MBps"] = megabytes / clientSeconds;
    state.counters["curl_MBps"] = megabytes / curlSeconds;
    state.counters["ratio"] = curlSeconds / clientSeconds;
    std::fprintf(stderr, "temporary-file download: facade %.1f MB/s, curl %.1f MB/s, ratio %.2f (goal >= 0.9)\n",
                 megabytes / clientSeconds, megabytes / curlSeconds, curlSeconds / clientSeconds);
    figures.printRow("temporary-file download 64 MiB / curl", qvbench::Goal::atLeast(0.9));
}
BENCHMARK(BM_TemporaryFileDownload64MiBAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

void BM_OfflineThumbnail4000x3000At512AgainstLibjpeg(benchmark::State& state) {
    (void)qvbench::facadeSession();
    const double width = static_cast<double>(qvbench::workSize(4000, 800));
    // The sides stay 4:3 whichever width is picked, 4000 × 3000 or 800 × 600, so a thumbnail with
    // a longer side of 512 is 512 × 384 in both cases.
    const double height = width * 3 / 4;
    pf::BitmapContext context({width, height}, 1, true);
    context.drawLinearGradient({pf::Color(0.9, 0.3, 0.1), pf::Color(0.1, 0.4, 0.9)}, {0, 1}, {0, 0}, {width, height});
    const pf::Bytes jpeg = context.image().jpegData(0.9);
    const std::string copy = *qv::Path::getOffLineLocalPath("/FILE/bench/photo.jpg");
    (void)pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(copy));
    pf::Bytes stored = jpeg;
    // Puts filler where the head of an offline copy stands, so that the JPEG begins at
    // kOfflineHeadBytes, where the anchor looks for it.
    stored.insert(stored.begin(), qv::CloudServiceCommand::kOfflineHeadBytes, 'h');
    const std::string anchorFile = qv::Path::fullPathOfTempFile("anchor-thumbnail.jpg", "image");
    const bool placed = pf::FileUtil::writeCrashSafe(copy, stored);
    const auto client = [&] {
        const auto thumbnail = qv::StorageServiceLogic::downloadThumbnailImage("/FILE/bench/photo.jpg", 512, std::nullopt,
                                                                              true, false, false);
        return thumbnail && thumbnail->thumbnailImage && thumbnail->thumbnailImage->size() == pf::Size{512, 384};
    };
    const auto anchor = [&] {
        pf::Bytes body = pf::FileUtil::read(copy).value_or(pf::Bytes());
        // The min keeps the erase within the bytes that were read, also when the file is shorter
        // than the head.
        const size_t head = std::min(body.size(), qv::CloudServiceCommand::kOfflineHeadBytes);
        body.erase(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(head));
        // The decoder shrinks 4000 × 3000 only to 1000 × 750, and the area scale does the rest. At
        // 800 × 600 no shrink holds 512 pixels, so the scaler starts from the full image.
        const RgbImage thumbnail = areaScaled(decodeJpeg(body, 512), 512, 384);
        return thumbnail.width == 512 && pf::FileUtil::writeCrashSafe(anchorFile, encodeJpeg(thumbnail));
    };
    qvbench::RoundFigures figures;
    // If the offline copy could not be placed, no round is run and the benchmark is reported as
    // skipped.
    const bool done = placed && qvbench::timeBoth(state, client, anchor, figures);
    (void)pf::FileUtil::remove(copy);
    (void)pf::FileUtil::remove(anchorFile);
    qvbench::reportOrSkip(state, done, "a thumbnail was not made", "offline thumbnail of 4000 x 3000 at 512",
                          "libjpeg-turbo shrinking decode, area scale, encode at 100, write", figures, 1.5);
}
BENCHMARK(BM_OfflineThumbnail4000x3000At512AgainstLibjpeg)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

// ---- the page viewer

std::size_t toMemory(char* data, std::size_t size, std::size_t count, void* bytes) {
    auto* out = static_cast<pf::Bytes*>(bytes);
    // curl delivers the body in pieces, so each is appended. The caller has to pass an empty
    // `body`, or the new bytes would follow the old ones.
    out->insert(out->end(), data, data + size * count);
    return size * count;
}

long curlToMemory(const std::string& url, const std::vector<std::string>& headerLines, pf::Bytes& body) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    curl_slist* headers = nullptr;
    for (const auto& line : headerLines) headers = curl_slist_append(headers, line.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, toMemory);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
    long status = 0;
    if (curl_easy_perform(handle.get()) == CURLE_OK) curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    return status;
}

// The viewer's pages of one opening: page 1 first, then the sweeps, until every page is in
// with its thumbnail and low-quality copy; the sweeps' 2 s wait is skipped on the clock.
bool viewerFetchesEveryPage(const std::string& key, int pages, const std::shared_ptr<pf::VirtualClock>& clock) {
    qv::PdfPageSource::Document document;
    document.key = key;
    document.displayName = pf::FileUtil::lastComponent(key);
    auto state = std::make_shared<qv::PageViewerState>();
    auto source = std::make_shared<qv::PdfPageSource>(document, pages, false, state, true, 375);
    // A value returned here means that the first page failed. Pages count from 0 in the viewer,
    // while the `pageno` of the anchor's URLs starts at 1.
    if (source->downloadPage(0, qv::PdfPageSource::kAutoRetryCount)) return false;
    source->startDownloadFromPage(0);
    // Two sleepers have to be waiting before the clock is moved. It is moved only once per
    // opening, so a wait that began after the advance would not be ended by it.
    if (!clock->waitForSleepers(2, 30)) return false;
    clock->advance(qv::PdfPageSource::kSweepDelay);
    const bool done = pf::RunLoop::main()->runUntil(
        [&] {
            // A completed download is not enough, because the round also includes the derived
            // images. The low-quality file of every page has to be there before the round counts
            // as done.
            if (!source->isDownloadCompleted()) return false;
            for (int page = 0; page < pages; ++page) {
                if (!pf::FileUtil::exists(source->files()->lowQualityFilePathAtIndex(page))) return false;
            }
            return true;
        },
        60, pf::RunLoop::VirtualTime::hold);
    // The source is cancelled before its folder is deleted, so that the files are not taken away
    // from a source still at work.
    source->cancel();
    std::error_code error;
    // The next opening must find no files, or the existence check above would be met by copies
    // from this one. The error_code form reports a failure without throwing.
    std::filesystem::remove_all(qv::PdfPageFiles::pdfImageFolder(), error);
    return done;
}

void BM_ViewerPagesOfA12PageDocumentAgainstCurlAndImage(benchmark::State& state) {
    qvbench::FacadeSession& facade = qvbench::facadeSession();
    const int pages = static_cast<int>(qvbench::workSize(12, 4));
    // The key stays empty without a session, and the check before the timing then keeps both sides
    // from running.
    const std::string key = facade.signedIn ? facade.putPages("Docs/Bench guide.pdf", pages, 1240, 1754) : "";
    auto clock = std::make_shared<pf::VirtualClock>();
    const std::string base = facade.hub->storageConfig->connectUrl.get() +
                             qv::Path::urlPathFromPath(qv::Path::pdfPathFromFilePath(key)) + "?pageno=";
    const auto client = [&] {
        // The virtual clock is in force only during the client's round, so the anchor runs on the
        // usual one. The same clock serves all rounds and moves on by kSweepDelay in each.
        pf::ScopedClockOverride useClock(clock);
        return viewerFetchesEveryPage(key, pages, clock);
    };
    const auto anchor = [&] {
        for (int page = 1; page <= pages; ++page) {
            pf::Bytes body;
            if (curlToMemory(base + std::to_string(page), facade.headers(), body) != 200) return false;
            const pf::Image image = pf::Image::decode(body);
            const pf::Size size = image.size();
            // The height is the divisor in the next step, so an image without one ends the round
            // as failed.
            if (size.height <= 0) return false;
            // The thumbnail is 80 high and as wide as the page's shape asks: 80 × 1240 / 1754 is
            // about 56.6.
            const pf::Bytes thumb = qv::resizeImage(image, {80 * size.width / size.height, 80}).pngData();
            // The longer side fills the 375 box, the same figure the viewer's source is given, so
            // a page of 1240 × 1754 becomes about 265 × 375.
            const pf::Bytes low = qv::resizeImage(image, qv::aspectFitRectInRect(size, {0, 0, 375, 375}).size).jpegData(0.5);
            if (thumb.empty() || low.empty()) return false;
        }
        return true;
    };
    const auto prepareClient = [&] { facade.service->historyBuffer().clearAllBuffer(); };
    qvbench::RoundFigures figures;
    const bool done = !key.empty() && qvbench::timeBothAfter(state, prepareClient, client, [] {}, anchor, figures);
    if (!done) {
        state.SkipWithError("a page was not fetched or not made");
        return;
    }
    // Each round handles the whole document, so five rounds of 12 pages share the total time among
    // 60 pages.
    const double perPage = static_cast<double>(figures.rounds()) * pages;
    state.counters["viewer_ms_per_page"] = figures.oursTotal() / perPage * 1e3;
    state.counters["anchor_ms_per_page"] = figures.anchorTotal() / perPage * 1e3;
    // Times are compared here, the client's on top, so lower is better, the opposite of the two
    // MB/s ratios above.
    state.counters["ratio"] = figures.oursTotal() / figures.anchorTotal();
    std::fprintf(stderr, "viewer pages: viewer %.1f ms a page, curl + pf::Image %.1f ms a page, ratio %.2f (goal <= 1.5)\n",
                 figures.oursTotal() / perPage * 1e3, figures.anchorTotal() / perPage * 1e3,
                 figures.oursTotal() / figures.anchorTotal());
    figures.printRow("viewer's pages of a " + std::to_string(pages) + "-page document / curl and pf::Image, the same pages",
                     qvbench::Goal::atMost(1.5));
}
BENCHMARK(BM_ViewerPagesOfA12PageDocumentAgainstCurlAndImage)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(5, 3))->UseRealTime();

void BM_ViewerHalvesA4000x3000PageAgainstLibjpeg(benchmark::State& state) {
    (void)qvbench::facadeSession();
    const double width = 4000;  // above the 8.7 million pixels that are halved, also in the smoke run
    const double height = width * 3 / 4;
    pf::BitmapContext context({width, height}, 1, true);
    context.drawLinearGradient({pf::Color(0.9, 0.3, 0.1), pf::Color(0.1, 0.4, 0.9)}, {0, 1}, {0, 0}, {width, height});
    const pf::Bytes jpeg = context.image().jpegData(0.9);
    const std::string page = qv::Path::fullPathOfTempFile("halved_p0.jpg", "pdf_image");
    const std::string anchorFile = qv::Path::fullPathOfTempFile("anchor-halved.jpg", "image");
    qv::PdfPageSource::Document document;
    document.key = "/FILE/bench/halved.pdf";
    qv::PdfPageSource source(document, 1, false, std::make_shared<qv::PageViewerState>(), true, 375);
    // The client changes the page in its own file, so the full-size JPEG is put back before each
    // side's turn. From a page already halved to 2000 × 1500 the anchor would pick no shrink,
    // still get a width of 2000 and pass its check after far less work.
    const auto placePage = [&] { (void)pf::FileUtil::writeCrashSafe(page, jpeg); };
    const auto client = [&] { return source.readPageHalvingIfLarge(page).size() == pf::Size{width / 2, height / 2}; };
    const auto anchor = [&] {
        const pf::Bytes body = pf::FileUtil::read(page).value_or(pf::Bytes());
        // Asking for 2000 of 4000 pixels rules out 1/8 (500) and 1/4 (1000) and takes 1/2, so the
        // decoder alone does the halving and no area scale is needed.
        const RgbImage half = decodeJpeg(body, static_cast<unsigned>(width / 2));
        return half.width == static_cast<int>(width / 2) && pf::FileUtil::writeCrashSafe(anchorFile, encodeJpeg(half));
    };
    qvbench::RoundFigures figures;
    const bool done = qvbench::timeBothAfter(state, placePage, client, placePage, anchor, figures);
    (void)pf::FileUtil::remove(page);
    (void)pf::FileUtil::remove(anchorFile);
    qvbench::reportOrSkip(state, done, "the page was not halved", "viewer halving a 4000 x 3000 page in its file",
                          "libjpeg-turbo decode at half size, encode at 100, write", figures, 1.3);
}
BENCHMARK(BM_ViewerHalvesA4000x3000PageAgainstLibjpeg)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(qvbench::kRounds, 3))->UseRealTime();

}  // namespace
