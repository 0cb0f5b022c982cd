/*
 * Fits the base page source to a list whose pages each come from a source of their own. make puts
 * one page list behind both the file lookup and the source, so setPages changes what both see. The
 * overrides supply what belongs to a single page: its key, its request path, its download options,
 * the target file and the effect of a failure. Records are looked up by index in the list as it
 * stands at that moment, so whatever must outlast a reordering goes by key instead.
 */
#include "viewer/SlidePageSource.h"

#include "viewer/ImageThumbView.h"
#include "viewer/PageNotices.h"
#include "viewer/SlidePageFiles.h"
#include "viewer/SlidePageList.h"

#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "common/commonAppDelegate.h"
#include "platform/foundation/FileUtil.h"
#include "storage/opening/PageRequestPath.h"

namespace qv {

namespace {

constexpr const char* kRefusedKeyPrefix = "refused:";

}  // namespace

std::shared_ptr<SlidePageSource> SlidePageSource::make(Document document, const SlideListFile::Slides& slides,
                                                       const std::string& stem, bool isUseCache,
                                                       std::shared_ptr<PageViewerState> state, bool makeThumbs,
                                                       double screenWidth) {
    auto pages = std::make_shared<SlidePageList>();
    pages->set(slides);
    auto files = std::make_shared<SlidePageFiles>(pages, stem, isUseCache);
    return std::make_shared<SlidePageSource>(std::move(document), std::move(pages), std::move(files), std::move(state),
                                             makeThumbs, screenWidth);
}

// The base is initialised before the members, so it reads the page count and takes its share of
// the files before both pointers are moved away. The document is passed on without a move because
// listKey_ still reads its key at the end.
SlidePageSource::SlidePageSource(Document document, std::shared_ptr<SlidePageList> pages,
                                 std::shared_ptr<SlidePageFiles> files, std::shared_ptr<PageViewerState> state,
                                 bool makeThumbs, double screenWidth)
    : PdfPageSource(document, pages->size(), files, std::move(state), makeThumbs, screenWidth),
      pages_(std::move(pages)),
      slideFiles_(std::move(files)),
      listKey_(document.key) {}

void SlidePageSource::setPages(const SlideListFile::Slides& slides) {
    // The records are replaced before the count: a count that grew first would name pages the list
    // cannot answer for yet. While a list shrinks, an index past its new end simply finds no
    // record.
    pages_->set(slides);
    setPageCount(pages_->size());
}

std::optional<PdfInfoModel> SlidePageSource::getPdfInfoModelFromPageIndex(int64_t page) const { return pages_->at(page); }

void SlidePageSource::markFirstPagePresent(const std::string& /*file*/) {
    if (pageCount() < 1) return;
    // The strict lookup is used here because imageFileForPage would answer with a computed name
    // even when nothing was fetched.
    const auto first = slideFiles_->imageFileForPage2(0);
    if (!first || !pf::FileUtil::exists(*first)) {
        setState(0, std::string(PageImage::kErrorAccessFailed));
        return;
    }
    PdfPageSource::markFirstPagePresent(*first);
}

bool SlidePageSource::isNeedDownloadAgain(int64_t page) const {
    if (!slideFiles_->isUseCache()) return false;
    const auto slide = pages_->at(page);
    const auto escaped = slide ? PageRequestPath::escapedOfSlide(*slide) : std::nullopt;
    const auto service = commonAppDelegate::cloudSrv();
    if (!escaped || !service) return false;
    auto& history = service->historyBuffer();
    std::lock_guard lock(history.lock());
    // True means that the download history no longer has an entry for the page. The earlier
    // returns answer false where this cannot be told: no cache in use, no record, no request path
    // or no storage client.
    return history.searchByRemoteFileName(*escaped) == nullptr;
}

std::string SlidePageSource::pageKey(int64_t page) const {
    const auto slide = pages_->at(page);
    if (!slide) return {};
    // A source without a request path still needs a key to keep its error state under. That key
    // holds the source path alone, so several pages of one such source share it.
    return PageRequestPath::ofSlide(*slide).value_or(kRefusedKeyPrefix + slide->fullPathPDF);
}

std::optional<std::string> SlidePageSource::getDownloadFilePath(int64_t page) const {
    const auto slide = pages_->at(page);
    return slide ? PageRequestPath::escapedOfSlide(*slide) : std::nullopt;
}

void SlidePageSource::prepareDownload(int64_t page, FileDownloads::Download& download) const {
    download.timestamp.reset();
    download.option["x-xqs-by-key"] = "0";
    download.option["SlideInfoUK"] = listKey_;
    download.option["NotAddRangeHeader"] = "1";
    // A page that has left the list by now gets no slide number; the other options are set all the
    // same.
    if (const auto slide = pages_->at(page)) download.option["SlideNum"] = std::to_string(slide->slideNum);
}

void SlidePageSource::noteDownloadTarget(int64_t page, const std::string& key, const std::string& fresh,
                                         const std::string& /*request*/) const {
    // The key of a page that is asked for is its unescaped request path.
    const auto service = commonAppDelegate::cloudSrv();
    if (!service) return;
    // Both entries hang on the same fresh key: the first names the local file, the second the
    // request path, by which SlidePageFiles looks the file up when the cache is off.
    service->setDicLocalFileUK1Value(fresh, files()->imageFileForPage(page));
    service->setDicLocalFileUK2Value(fresh, key);
}

bool SlidePageSource::failed(int64_t page, const std::string& key, Failure failure) {
    if (failure == Failure::network) return PdfPageSource::failed(page, key, failure);
    // The state is set by key because the list may have been reordered during the download, when
    // the index could already mean another page.
    setStateOfKey(key, std::string(PageImage::kErrorAccessFailed));
    PageNotices::post(ImageThumbView::kImageDidDownloadNotification, static_cast<uint64_t>(page));
    return failure != Failure::other;
}

}  // namespace qv
