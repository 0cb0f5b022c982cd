#pragma once
// The slide viewer's pages on the page viewer's download road (PdfPageSource): page i is the
// i-th record of the working list, each fetched from its own source with the slide options
// ("x-xqs-by-key: 0", the list's key as "SlideInfoUK", "NotAddRangeHeader", the record's
// "SlideNum") and without the list's time stamp. A page's state is kept under its request
// path, so it follows the page when the list is reordered, also while its download runs.
//
//   page i ─┬─ source outside "/FILE/", "/SHAREFILE/": "error_access_failed", nothing sent
//           ├─ present, unless the download cache lost its file: nothing
//           └─ GET ─┬─ 1: its file ─▶ "NotificationImageDidDownloadAtIndex"
//                   ├─ network down: the network alert when due, asked again later
//                   └─ any other: "error_access_failed" for good (no alert)
//                                 ─▶ "NotificationImageDidDownloadAtIndex"
//
// Thread-safe as its base; the pages are a SlidePageList the screen replaces.

#include "viewer/PdfPageSource.h"

#include "storage/opening/PdfInfoModel.h"
#include "storage/opening/SlideListFile.h"

#include <memory>
#include <optional>
#include <string>

namespace qv {

class SlidePageFiles;
class SlidePageList;

class SlidePageSource : public PdfPageSource {
public:
    // `document` is the slide list itself (its key, display name, size); `stem` the opener's
    // local file stem of the list's pages (localPathOfCacheFile).
    static std::shared_ptr<SlidePageSource> make(Document document, const SlideListFile::Slides& slides,
                                                 const std::string& stem, bool isUseCache,
                                                 std::shared_ptr<PageViewerState> state, bool makeThumbs,
                                                 double screenWidth);
    SlidePageSource(Document document, std::shared_ptr<SlidePageList> pages, std::shared_ptr<SlidePageFiles> files,
                    std::shared_ptr<PageViewerState> state, bool makeThumbs, double screenWidth);

    // The working list changed: the pages and their count follow it.
    void setPages(const SlideListFile::Slides& slides);
    // getPdfInfoModelFromPageIndex: — a copy of the page's record; nothing outside the list.
    std::optional<PdfInfoModel> getPdfInfoModelFromPageIndex(int64_t page) const;
    const std::shared_ptr<SlidePageFiles>& slideFiles() const { return slideFiles_; }

    // Page 0 as the opener fetched it (the storage client knows where); a missing file makes
    // it "error_access_failed".
    void markFirstPagePresent(const std::string& file) override;
    bool isNeedDownloadAgain(int64_t page) const override;
    // Pages have no title.
    std::optional<std::string> titleForImageAtIndex(uint64_t) override { return std::nullopt; }

protected:
    std::string pageKey(int64_t page) const override;
    std::optional<std::string> getDownloadFilePath(int64_t page) const override;
    void prepareDownload(int64_t page, FileDownloads::Download& download) const override;
    void noteDownloadTarget(int64_t page, const std::string& key, const std::string& fresh,
                            const std::string& request) const override;
    bool failed(int64_t page, const std::string& key, Failure failure) override;

private:
    std::shared_ptr<SlidePageList> pages_;
    std::shared_ptr<SlidePageFiles> slideFiles_;
    std::string listKey_;
};

}  // namespace qv
