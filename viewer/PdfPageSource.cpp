/*
 * Fetches page images in the background and answers the frame's requests from the files on disk.
 * pageInfoDict_ steers the work: no entry means the page may be fetched, an empty string that a
 * download is under way, kErrorAccessFailed that it was given up, and a path that it is present.
 * downloadPage claims a page in that table, downloads it, has the smaller images made, then stores
 * the path and posts a notice. The cancel flag is read between these steps, because a running step
 * is not broken off by it.
 */
#include "viewer/PdfPageSource.h"

#include "viewer/ImageThumbView.h"
#include "viewer/PageNotices.h"

#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "storage/files/FileDownloads.h"
#include "storage/opening/PageRequestPath.h"
#include "storage/opening/TemporaryFileDownload.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace qv {

namespace {

constexpr double kPageQuality = 1.0;
constexpr const char* kNetworkTitle = "Network Error";
constexpr const char* kNetworkMessage = "Can't connect to network.";

}  // namespace

// `document` is passed on as a copy, not moved: another argument of the same call reads its key
// and display name, and the order in which arguments are evaluated is not fixed.
PdfPageSource::PdfPageSource(Document document, int64_t pageCount, bool isUseCache, std::shared_ptr<PageViewerState> state,
                             bool makeThumbs, double screenWidth)
    : PdfPageSource(document, pageCount, std::make_shared<PdfPageFiles>(document.key, document.displayName, isUseCache),
                    std::move(state), makeThumbs, screenWidth) {}

// derived_ is built from the members files_ and state_, since the parameters have been moved from
// by then. Members are initialised in the order of their declaration, so both must be declared
// before it.
PdfPageSource::PdfPageSource(Document document, int64_t pageCount, std::shared_ptr<PdfPageFiles> files,
                             std::shared_ptr<PageViewerState> state, bool makeThumbs, double screenWidth)
    : document_(std::move(document)),
      pageCount_(pageCount),
      state_(std::move(state)),
      files_(std::move(files)),
      derived_(std::make_shared<DerivedPageImages>(files_, state_, makeThumbs, screenWidth)),
      derivedLongerSide_(screenWidth) {}

// ---- the page table

std::optional<std::string> PdfPageSource::pageState(int64_t page) const {
    const std::string key = pageKey(page);
    std::lock_guard lock(pageInfoMutex_);
    const auto found = pageInfoDict_.find(key);
    if (found == pageInfoDict_.end()) return std::nullopt;
    return found->second;
}

// Takes the key, not the page: downloadPage reads the key once and so finishes the entry it
// claimed, even if the index has come to stand for another key. Passing no state erases the entry,
// which lets a later call fetch the page.
void PdfPageSource::setStateOfKey(const std::string& key, std::optional<std::string> state) {
    std::lock_guard lock(pageInfoMutex_);
    if (state) {
        pageInfoDict_[key] = std::move(*state);
    } else {
        pageInfoDict_.erase(key);
    }
}

void PdfPageSource::markFirstPagePresent(const std::string& file) {
    // Recorded first, so that the lookups below give this path. If the path is refused, they give
    // the computed name.
    files_->recordPageFile(0, file);
    setState(0, files_->imageFileForPage(0));
    derived_->generateAll(pf::Image::fromFile(files_->imageFileForPage(0)), 0);
}

bool PdfPageSource::isDownloadCompleted() const {
    const int64_t count = pageCount();
    if (count < 1) return true;
    for (int64_t page = 0; page < count; ++page) {
        const auto state = pageState(page);
        // A page that was given up counts as done, because its state is not empty; a page under
        // way does not.
        if (!state || state->empty()) return false;
    }
    return true;
}

void PdfPageSource::resetCurrentPageDialogCount() {
    // alertIfDue tests both marks, so a new page visit has to clear both.
    state_->currentPageDialogCount = 0;
    isShowNetworkErrorDialog_ = false;
}

std::string PdfPageSource::requestPathForPage(int64_t page) const {
    return PageRequestPath::ofDocumentPage(document_.key, page);
}

// ---- downloads

void PdfPageSource::startDownloadFromPage(int64_t page) {
    // Sends four tasks: a completeness check, the page itself, and a backward and a forward sweep.
    // Each holds a shared pointer, so the source outlives them; it must already be owned by one
    // for shared_from_this to work.
    if (downloadCompleted_.load()) return;
    auto global = pf::DispatchQueue::global();
    auto self = shared_from_this();
    // The scan runs in the background, so this call still sends its downloads when all pages turn
    // out to be present; the sweeps see the result at their next test.
    global->async([self] { self->downloadCompleted_ = self->isDownloadCompleted(); });
    global->async([self, page] {
        const RetryStop::Scope retries(self->stop_.get_token());
        (void)self->downloadPage(page, kAutoRetryCount);
    });
    for (const bool forward : {false, true}) {
        global->async([self, page, forward] {
            const RetryStop::Scope retries(self->stop_.get_token());
            self->downloadTaskFromStartPage(page, self->pageCount(), forward);
        });
    }
}

void PdfPageSource::downloadTaskFromStartPage(int64_t start, int64_t count, bool forward) {
    // The delay lets a quick page turn end the sweep before it has asked for anything, as the loop
    // compares its start page with the current one.
    if (!pf::Clock::sleepFor(kSweepDelay, stop_.get_token())) return;
    if (count <= 0) return;
    const int64_t direction = forward ? 1 : -1;
    for (int64_t k = 0; std::llabs(k) < count; k += direction) {
        if (downloadCancelled_.load() || state_->currentPageIndex.load() != start || downloadCompleted_.load()) return;
        if (k == 0) continue;
        // Wraps around both ends: with 5 pages, start 1 and a backward sweep, k from -1 to -4
        // gives 0, 4, 3, 2; for k = -2 that is (5 + 1 - 2) % 5 = 4. Adding count once more keeps
        // the result in range for a negative start too.
        const int64_t page = ((count + start + k) % count + count) % count;
        if (downloadPage(page, kAutoRetryCount)) return;
    }
}

// Returns whether a sweep should stop. True: the page is out of range, work was cancelled, no
// request path or target file could be made, or the failure was one of network, notFound or
// changed. False: the page arrived, needs no download now, or failed in another way, so the next
// page is worth trying.
bool PdfPageSource::downloadPage(int64_t page, int /*autoRetryCount*/) {
    if (page < 0 || page >= pageCount() || downloadCancelled_.load()) return true;
    // Read before the lock: the hooks take locks of their own.
    const std::string key = pageKey(page);
    const std::optional<std::string> request = getDownloadFilePath(page);
    const bool again = isNeedDownloadAgain(page);
    bool claimed = false;
    {
        // The test and the claim share one lock. Of two tasks that reach the same page, the second
        // finds the empty string and returns, so the page is not downloaded twice at once.
        std::lock_guard lock(pageInfoMutex_);
        if (const auto found = pageInfoDict_.find(key); found != pageInfoDict_.end()) {
            // Under way, failed for good, or present (unless its file must be fetched anew).
            if (found->second.empty() || found->second == PageImage::kErrorAccessFailed || !again) return false;
        }
        if (!request) {
            // Without a request path the page is given up, and the test above turns later calls
            // away. Without a network the table is left as it was, so a later call can try again.
            pageInfoDict_[key] = std::string(PageImage::kErrorAccessFailed);
        } else if (CurrentNetworkStatus::reachable()) {
            pageInfoDict_[key] = "";
            claimed = true;
        }
    }
    if (!request) {
        // Posted for a page given up as well: observers that ask again now get
        // PageImage::failed().
        PageNotices::post(ImageThumbView::kImageDidDownloadNotification, static_cast<uint64_t>(page));
        return true;
    }
    if (!claimed) return failed(page, key, Failure::network);  // the alert waits outside the lock

    const std::string fresh = files_->freshDownloadFile(page);
    if (fresh.empty()) {
        // Once a page is claimed, each exit has to erase or replace the empty state, or the page
        // would count as under way and not be fetched again.
        setStateOfKey(key, std::nullopt);
        return true;
    }
    noteDownloadTarget(page, key, fresh, *request);
    FileDownloads::Download download;
    download.serverPath = *request;
    download.serverPathEscaped = true;
    download.targetFileSize = document_.fileSize;
    download.timestamp = document_.timestamp;
    download.offlineFile = document_.isOffLineMode;
    download.isPDFView = true;
    download.isBriefCaseFile = document_.isBriefCaseFile;
    download.option = {{std::string(TemporaryFileDownload::kIndexPdfOption), std::to_string(page)}};
    // Runs after the fields above are filled in, so that changes made there stand.
    prepareDownload(page, download);
    const CloudResponse response = FileDownloads::downloadFileToFile(fresh, download);
    // The storage client may have moved the file; the steps below must use the path it reports.
    const std::string file = response.localFileMoved.empty() ? fresh : response.localFileMoved;

    if (response.res != ResultCode::kSuccess) {
        Path::deleteFile(fresh);
        // Released before failed(), which may wait until the pages stop moving; meanwhile another
        // task can claim the page.
        setStateOfKey(key, std::nullopt);
        // Reachability is asked first: if the connection is gone, the result code is not looked
        // at.
        if (!CurrentNetworkStatus::reachable()) return failed(page, key, Failure::network);
        if (response.res == ResultCode::kNotFound) return failed(page, key, Failure::notFound);
        if (response.res == ResultCode::kRefused) return failed(page, key, Failure::changed);
        return failed(page, key, Failure::other);
    }
    if (downloadCancelled_.load()) {
        // Nothing has been recorded or derived yet, so this file is all there is to delete.
        Path::deleteFile(file);
        removeEmptyPageFolder();
        setStateOfKey(key, std::nullopt);
        return true;
    }
    // Recorded before the smaller images are made, because their paths are built from this one.
    files_->recordPageFile(page, file);
    const pf::Image image = readPageHalvingIfLarge(file, derivedLongerSide_);
    derived_->generateAllInBackground(image, page);
    // Read again, since the viewer may have closed while the page was being read and derived.
    if (downloadCancelled_.load()) {
        // Closing deleted (or is deleting) the folder: leave nothing of this page behind.
        for (const std::string& left : {file, files_->thumbFilePathAtIndex(page), files_->lowQualityFilePathAtIndex(page)}) {
            // With the cache the page file itself stays and its two derived copies go.
            if (!files_->isUseCache() || left != file) Path::deleteFile(left);
        }
        removeEmptyPageFolder();
        setStateOfKey(key, std::nullopt);
        return true;
    }
    // Stored before the notice goes out, so whoever reacts to it no longer finds the page marked
    // as under way.
    setStateOfKey(key, file);
    PageNotices::post(ImageThumbView::kImageDidDownloadNotification, static_cast<uint64_t>(page));
    return false;
}

// Closing removed the page folder; a download that ended after it made the folder again.
void PdfPageSource::removeEmptyPageFolder() {
    std::error_code error;
    std::filesystem::remove(PdfPageFiles::pdfImageFolder(), error);  // left alone unless empty
}

void PdfPageSource::prepareDownload(int64_t, FileDownloads::Download&) const {}

// Files two values with the cloud service under the fresh name: the page's present file and the
// request path. Called before the download starts; without a service nothing is noted.
void PdfPageSource::noteDownloadTarget(int64_t page, const std::string& /*key*/, const std::string& fresh,
                                       const std::string& request) const {
    if (const auto service = commonAppDelegate::cloudSrv()) {
        service->setDicLocalFileUK1Value(fresh, files_->imageFileForPage(page));
        service->setDicLocalFileUK2Value(fresh, request);
    }
}

// Gives a null image when the file cannot be read or decoded. A page over kLargestPagePixels is
// halved once on each side and written back over its own file, so later reads meet the smaller
// one: 8001 by 6000, if over the limit, becomes 4000 by 3000.
pf::Image PdfPageSource::readPageHalvingIfLarge(const std::string& file, double longerSide) {
    const auto bytes = pf::FileUtil::read(file);
    if (!bytes) return {};
    pf::Size pixels;
    pf::Image whole;
    if (const auto header = pf::Image::pixelSizeOf(*bytes)) {
        pixels = *header;  // the size from the header: nothing decoded twice
    } else {
        whole = pf::Image::decode(*bytes);
        if (!whole) return {};
        pixels = {static_cast<double>(whole.pixelWidth()), static_cast<double>(whole.pixelHeight())};
    }
    if (pixels.width * pixels.height <= kLargestPagePixels) {
        if (whole) return whole;
        // A longerSide of 0 or less asks for the full size.
        return longerSide > 0 ? pf::Image::decodeAtLeast(*bytes, longerSide, pixels) : pf::Image::decode(*bytes);
    }
    bool idle = false;
    while (!isImageChanging_.compare_exchange_strong(idle, true)) {
        // A failed exchange writes the flag's value, true, into `idle`. Without this reset the
        // next round would expect true, match it, and let a second thread in.
        idle = false;
        pf::Clock::sleepFor(kPollSeconds);
    }
    const pf::Size halfSize{std::floor(pixels.width / 2), std::floor(pixels.height / 2)};
    pf::Image half = whole ? whole.resized(halfSize)
                           : pf::Image::decodeAtLeast(*bytes, std::max(halfSize.width, halfSize.height), pixels);
    // decodeAtLeast may give more pixels than asked for, so the result is brought to the exact
    // half.
    if (half && half.size() != halfSize) half = half.resized(halfSize);
    if (half) (void)pf::FileUtil::writeCrashSafe(file, half.jpegData(kPageQuality));  // a cache
    // A return added between taking the flag and this line would leave other threads polling
    // without end.
    isImageChanging_ = false;
    return half;
}

bool PdfPageSource::failed(int64_t page, const std::string& /*key*/, Failure failure) {
    // Called on the download's own thread, so a sweep can pause here while the pages are moving.
    alertIfDue(page, failure);
    return failure != Failure::other;
}

void PdfPageSource::waitWhileMoving() const {
    while (state_->isMoving.load() && !downloadCancelled_.load()) pf::Clock::sleepFor(kPollSeconds, stop_.get_token());
}

void PdfPageSource::alertIfDue(int64_t page, Failure failure) {
    waitWhileMoving();
    // Tested after the wait, because the current page may have changed while the pages moved; a
    // failed neighbour stays silent.
    if (downloadCancelled_.load() || state_->currentPageIndex.load() != page) return;
    if (failure == Failure::other) {
        // exchange tests and sets in one step, so of two threads failing together one alerts. This
        // message leaves the visit's count alone.
        if (isShowNetworkErrorDialog_.exchange(true)) return;
        AlertView::alertWithTitle(pf::localized("message_please_try_to_get_page_again"));
        return;
    }
    // The count is tested first: with the exchange in front, a visit that has had its alert would
    // set the flag without showing anything.
    if (state_->currentPageDialogCount.load() > 0 || isShowNetworkErrorDialog_.exchange(true)) return;
    ++state_->currentPageDialogCount;
    switch (failure) {
        case Failure::network:
            AlertView::alertWithTitle(pf::localized(kNetworkTitle), pf::localized(kNetworkMessage), std::weak_ptr<void>());
            break;
        case Failure::notFound: AlertView::alertWithTitle(pf::localized("message_file_have_be_deleted_can_not_get_page")); break;
        case Failure::changed: AlertView::alertWithTitle(pf::localized("message_can_not_get_file_for_updated")); break;
        case Failure::other: break;
    }
}

// ---- answers

PageImage PdfPageSource::answerFor(uint64_t index, const std::string& file) const {
    if (static_cast<int64_t>(index) >= pageCount()) return {};
    // A page without an entry gives an empty PageImage. A page under way is answered as soon as
    // the wanted file exists, since the state is compared only with the given-up mark.
    const auto state = pageState(static_cast<int64_t>(index));
    if (!state) return {};
    if (*state == PageImage::kErrorAccessFailed) return PageImage::failed();
    if (file.empty() || !pf::FileUtil::exists(file)) return {};
    return PageImage::of(pf::Image::fromFile(file));
}

// Clamped before the cast, as a negative count would become a huge unsigned number.
uint64_t PdfPageSource::imageCountForImageViewController() { return static_cast<uint64_t>(std::max<int64_t>(0, pageCount())); }

PageImage PdfPageSource::imageAtIndex(uint64_t index) {
    // The frame's ordinary page is the low-quality copy; fullIamgeAtIndex gives the page file
    // itself.
    return answerFor(index, files_->lowQualityFilePathAtIndex(static_cast<int64_t>(index)));
}

std::optional<std::string> PdfPageSource::titleForImageAtIndex(uint64_t) {
    if (!document_.titled) return std::nullopt;
    return document_.displayName;
}

PageImage PdfPageSource::fullIamgeAtIndex(ImageScrollView&, uint64_t index) {
    return answerFor(index, files_->imageFileForPage(static_cast<int64_t>(index)));
}

uint64_t PdfPageSource::thumbCountForImageThumbView(ImageThumbView&) { return imageCountForImageViewController(); }

PageImage PdfPageSource::thumbAtIndex(uint64_t index, ImageThumbView&) {
    return answerFor(index, files_->thumbFilePathAtIndex(static_cast<int64_t>(index)));
}

}  // namespace qv
