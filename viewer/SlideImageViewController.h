#pragma once
// The slide viewer: an open slide list (".slist") as a paging viewer, page i the i-th page of
// the working list, each from its own source (SlidePageSource). The opener holds the list's
// text in the run-time settings (initialContentOfCurrentFile), has fetched its first page and
// gives the local stem of its page files (localPathOfCacheFile).
//
// Besides paging it edits the working list (the reference list stays as loaded or saved):
//   delete ─▶ the page's record marked (or unmarked) for deletion; it stays until the save
//   move   ─▶ number dialog (1 … page count, refused keystroke by keystroke) ─▶ the record
//             taken out and put at that place, the places between renumbered and redrawn
//   info   ─▶ where the page comes from
//   add    ─▶ the slide picker ─▶ "NotificationGoToSlideSave2" ─▶ records appended, numbered
//             from getLastSlideNum ─▶ shown when the viewer comes back (NotificationGoToSlideSave4)
//   save   ─▶ the page viewer's slide save (overwrite or save as); then the pages follow the
//             saved list from page 0
// Back with changes asks first (the page viewer's slide commands). Main thread only.

#include "viewer/PdfImageViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class BarButtonItem;
class Button;
}  // namespace pf

namespace qv {

class SlideNumberField;
class SlidePageSource;

class SlideImageViewController : public PdfImageViewController {
public:
    // initWithIsUseCache:
    explicit SlideImageViewController(bool isUseCache);
    ~SlideImageViewController() override;

    // The slides of the slide list the run-time settings hold, sorted by slide number.
    static SlideListFile::Slides getSlideDataFromXML();
    // The first page of the slide list the run-time settings hold; nothing without pages.
    static std::shared_ptr<PdfInfoModel> getFirstPageSlideDataFromXML();

    void setLocalPathOfCacheFile(std::string stem) { localPathOfCacheFile_ = std::move(stem); }
    const std::optional<std::string>& localPathOfCacheFile() const { return localPathOfCacheFile_; }
    // The reference list (and the working list with it) from the held slide list.
    void initSlideData();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- the page viewer's hooks
    bool isSlideViewer() const override { return true; }
    void slideListDidSave() override;
    std::shared_ptr<PdfInfoModel> getcurrentPagePdfInfoModel() override;
    std::optional<std::string> gotSlideInfoFromPageNo(int64_t pageIndex) override;
    // getPdfInfoModelFromPageIndex: — the working list's record; nothing outside it.
    std::shared_ptr<PdfInfoModel> getPdfInfoModelFromPageIndex(int64_t pageIndex);

    // ---- commands
    void goToSlideDelete();
    void goToSlideChange();
    void changeSlideNumber(const std::string& text);
    void goToSlideInfo();
    void goToSlideAdd();
    // The delete button selected exactly when the page on screen is marked for deletion.
    void refreshSlideStatus() override;
    // The refresh after pages were added while the viewer was hidden.
    void NotificationGoToSlideSave4();

    // ---- readers for tests
    bool isNeedRefreshForAdd() const { return isNeedRefreshForAdd_; }
    const std::shared_ptr<SlidePageSource>& slidePageSource() const { return slidePageSource_; }
    const std::shared_ptr<pf::BarButtonItem>& barButtonItemSlidedelete() const { return barButtonItemSlidedelete_; }
    const std::shared_ptr<pf::BarButtonItem>& barButtonItemSlidechange() const { return barButtonItemSlidechange_; }
    const std::shared_ptr<pf::BarButtonItem>& barButtonItemSlideInfo() const { return barButtonItemSlideInfo_; }
    const std::shared_ptr<pf::BarButtonItem>& barButtonItemSlideAdd() const { return barButtonItemSlideAdd_; }
    const std::shared_ptr<SlideNumberField>& numberField() const { return numberField_; }

protected:
    int64_t openingPageCount() const override;
    std::shared_ptr<PdfPageSource> makePageSource(PdfPageSource::Document document, int64_t pageCount, bool makeThumbs,
                                                  double screenWidth) override;
    bool closesWithoutPages() const override { return false; }
    std::vector<std::shared_ptr<pf::BarButtonItem>> rightBarItems() override;

private:
    void buildSlideItems();
    void addSlideArray(const pf::Notification& notice);
    // The working list changed its order or length: the downloads and the page count follow.
    void pagesChanged();
    void postPagesChanged(int64_t first, int64_t last);
    bool listMayChange() const;
    std::shared_ptr<pf::Button> itemButton(const std::shared_ptr<pf::BarButtonItem>& item) const;

    bool isNeedRefreshForAdd_ = false;
    std::optional<std::string> localPathOfCacheFile_;
    std::shared_ptr<SlidePageSource> slidePageSource_;
    std::shared_ptr<SlideNumberField> numberField_;
    std::shared_ptr<pf::BarButtonItem> barButtonItemSlidedelete_;
    std::shared_ptr<pf::BarButtonItem> barButtonItemSlidechange_;
    std::shared_ptr<pf::BarButtonItem> barButtonItemSlideInfo_;
    std::shared_ptr<pf::BarButtonItem> barButtonItemSlideAdd_;
    std::optional<pf::ScopedObserver> addObserver_;
};

}  // namespace qv
