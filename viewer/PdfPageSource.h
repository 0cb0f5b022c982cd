#pragma once
// The pages of one document as the page viewer fetches them from the server and answers for
// them: the page-state table, the page downloads with their two sweeps around the page asked
// for, the halving of large pages, the derived images, the download alerts, and the answers to
// the frame, the page views and the strip (low-quality copy, full page, thumbnail).
//
// Page state: absent (not asked, or the last request failed) → "" (download under way) →
// the page file's path (present); the marker "error_access_failed" is set by the slide
// viewer's pages only (a page it cannot have, for good).
//
//   startDownloadFromPage p ─▶ four global blocks: completion check · page p ·
//                              sweep backwards · sweep forwards
//   sweep: 2.0 s on pf::Clock ─▶ p±1, p±2 … (wrapping) while p stays current, nothing is
//          cancelled and the document is incomplete; stops when a page says stop
//   page i: claim "" under the lock ─▶ GET …?pageno=i+1 ─▶ halve above 8.7e6 pixels ─▶
//           derived images (nearest page first) ─▶ path ─▶ "NotificationImageDidDownloadAtIndex"
//           failure ─▶ absent, and an alert once per page visit (network, 9, 7, others)
//
// The slide viewer's pages (SlidePageSource) take the same road through the hooks below: each
// page's own request path and request fields, a page table keyed so that a state follows its
// page when the list is reordered, and pages that cannot be had marked for good.
//
// Not a screen, so the blocks may hold and release it on any thread. Thread-safe: the page
// table has its own mutex; the flags and the page count are atomics; the halving is claimed by
// one compare-and-swap; everything waits on pf::Clock.

#include "viewer/DerivedPageImages.h"
#include "viewer/ImageScrollViewDelegates.h"
#include "viewer/ImageThumbViewDelegates.h"
#include "viewer/ImageViewControllerDelegates.h"
#include "viewer/PageViewerState.h"
#include "viewer/PdfPageFiles.h"

#include "storage/files/FileDownloads.h"

#include "platform/graphics/Image.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace qv {

class PdfPageSource : public ImageViewControllerDataSource,
                      public FullImageDataSource,
                      public ImageThumbViewDataSource,
                      public std::enable_shared_from_this<PdfPageSource> {
public:
    static constexpr double kSweepDelay = 2.0;
    static constexpr double kPollSeconds = 0.25;
    static constexpr double kLargestPagePixels = 8.7e6;
    static constexpr int kAutoRetryCount = 3;

    struct Document {
        std::string key;  // uk
        std::string displayName;
        std::optional<std::string> timestamp;
        int64_t fileSize = 0;
        bool isOffLineMode = false;
        bool isBriefCaseFile = false;
        bool titled = true;  // false in the slide modes: no title
    };

    PdfPageSource(Document document, int64_t pageCount, bool isUseCache, std::shared_ptr<PageViewerState> state,
                  bool makeThumbs, double screenWidth);
    // The slide viewer's pages: where they lie is the given files'.
    PdfPageSource(Document document, int64_t pageCount, std::shared_ptr<PdfPageFiles> files,
                  std::shared_ptr<PageViewerState> state, bool makeThumbs, double screenWidth);
    virtual ~PdfPageSource() = default;

    int64_t pageCount() const { return pageCount_.load(); }
    const std::shared_ptr<PdfPageFiles>& files() const { return files_; }
    const std::shared_ptr<DerivedPageImages>& derived() const { return derived_; }

    // ---- opening and closing
    // Page 0 is present in `file` (the opener fetched it); its derived images are made at once.
    virtual void markFirstPagePresent(const std::string& file);
    // downloadCancelled: the sweeps end at their next step; a request under way runs to its end
    // (its retry waits end now, with its last result) and leaves no file behind.
    void cancel() {
        downloadCancelled_ = true;
        stop_.request_stop();
    }
    bool isCancelled() const { return downloadCancelled_.load(); }

    // ---- downloads
    void startDownloadFromPage(int64_t page);
    // downloadPage:autoRetryCount: — true tells the sweep to stop.
    bool downloadPage(int64_t page, int autoRetryCount);
    void downloadTaskFromStartPage(int64_t start, int64_t count, bool forward);
    bool isDownloadCompleted() const;
    // setDownloadCompleted: — false: pages may be missing again (the slide viewer's list grew).
    void setDownloadCompleted(bool completed) { downloadCompleted_ = completed; }
    void resetCurrentPageDialogCount();
    void clearNetworkErrorDialog() { isShowNetworkErrorDialog_ = false; }
    // The escaped request path of a page: a "?" of the key escaped, then "?pageno=<page+1>".
    std::string requestPathForPage(int64_t page) const;
    std::optional<std::string> pageState(int64_t page) const;

    // ---- answers
    uint64_t imageCountForImageViewController() override;
    PageImage imageAtIndex(uint64_t index) override;
    std::optional<std::string> titleForImageAtIndex(uint64_t index) override;
    int64_t viewerCurrentPageIndex() const override { return state_->currentPageIndex.load(); }
    PageImage fullIamgeAtIndex(ImageScrollView& view, uint64_t index) override;
    uint64_t thumbCountForImageThumbView(ImageThumbView& strip) override;
    PageImage thumbAtIndex(uint64_t index, ImageThumbView& strip) override;

    // Halves a page above the pixel limit in its file (written to a temporary name, renamed
    // over it); answers the page image to use from here on (null: the file is no image), read
    // shrunk while decoding when only `longerSide` pixels are needed (0: at its stored size).
    pf::Image readPageHalvingIfLarge(const std::string& file, double longerSide = 0);
    static void removeEmptyPageFolder();

protected:
    enum class Failure { network, notFound, changed, other };

    // ---- the hooks of the slide viewer's pages (here: the document's)
    // The page's key in the page table.
    virtual std::string pageKey(int64_t page) const { return std::to_string(page); }
    // getDownloadFilePath: — the escaped request path; nothing for a page never to be asked for.
    virtual std::optional<std::string> getDownloadFilePath(int64_t page) const { return requestPathForPage(page); }
    // The request's fields beyond its path and file.
    virtual void prepareDownload(int64_t page, FileDownloads::Download& download) const;
    // The storage client's maps: the page file and the request path, each to the fresh file
    // (`key` is the page's key when its download began).
    virtual void noteDownloadTarget(int64_t page, const std::string& key, const std::string& fresh,
                                    const std::string& request) const;
    // isNeedDownloadAgain: — a page whose file is recorded is fetched anew.
    virtual bool isNeedDownloadAgain(int64_t /*page*/) const { return false; }
    // A page that could not be had (its state already removed): the alert when due; answers
    // whether the sweep stops.
    virtual bool failed(int64_t page, const std::string& key, Failure failure);

    void setPageCount(int64_t count) { pageCount_ = count; }
    void setState(int64_t page, std::optional<std::string> state) { setStateOfKey(pageKey(page), std::move(state)); }
    void setStateOfKey(const std::string& key, std::optional<std::string> state);

private:
    PageImage answerFor(uint64_t index, const std::string& file) const;
    void alertIfDue(int64_t page, Failure failure);
    void waitWhileMoving() const;

    Document document_;
    std::atomic<int64_t> pageCount_;
    std::shared_ptr<PageViewerState> state_;
    std::shared_ptr<PdfPageFiles> files_;
    std::shared_ptr<DerivedPageImages> derived_;
    double derivedLongerSide_;  // what the derived images need of a page: the screen's width
    mutable std::mutex pageInfoMutex_;
    std::map<std::string, std::string> pageInfoDict_;  // pageKey → state
    std::atomic<bool> downloadCompleted_{false};
    std::atomic<bool> downloadCancelled_{false};
    std::atomic<bool> isShowNetworkErrorDialog_{false};
    std::atomic<bool> isImageChanging_{false};
    std::stop_source stop_;  // wakes the sleeping sweeps and the downloads' retry waits when the viewer closes
};

}  // namespace qv
