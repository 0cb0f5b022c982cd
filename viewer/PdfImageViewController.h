#pragma once
// The page viewer: a document shown as page images the server renders, fetched one by one
// around the page on screen (PdfPageSource) into the viewer frame (ImageViewController). The
// opener has fetched the first page (the run-time setting localPathOfCurrentFile) and set the
// page count (pdfImageViewerPageCount) before the viewer is made; in the slide modes it also
// picks pages for a slide list (SlideModeCommands: mode 1 a new list, 2 pages handed back to
// the slide viewer, 3 pages added to an existing list). In a slide mode, Back with changes
// asks first whether to save them.
//
// Closing (Back, or the alert after a save): downloads cancelled, the screen popped, the
// "pdf_image" folder deleted; with the download cache only the "_low" and "_thumb" files of
// page 0's cache folder go, the page files stay. A viewer made with no page count shows the
// retry alert, sends nothing and closes. In editions with the annotation editor the notes kept
// on the device for the document open with it, in edit mode; Back, the save button and the
// notes' dialogs go to AnnotationSaveCommands, and a new document made from the notes has the
// folder lists refreshed when the viewer closes.
// Main thread only; the page work runs in PdfPageSource.

#include "storage/opening/SlideListFile.h"
#include "viewer/AnnotationNotesViewer.h"
#include "viewer/ImageViewController.h"
#include "viewer/PdfPageSource.h"
#include "viewer/SlideModeCommands.h"

#include "platform/foundation/Types.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class View;
}

namespace qv {

class AnnotationSaveCommands;
class fileInformation;

class PdfImageViewController : public ImageViewController,
                               public ImageViewControllerDelegate,
                               public AnnotationNotesViewer {
public:

    // initWithIsUseCache:
    explicit PdfImageViewController(bool isUseCache);
    ~PdfImageViewController() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setIsSlideMode1(bool on) { slideMode1_ = on; }
    void setIsSlideMode2(bool on) { slideMode2_ = on; }
    void setIsSlideMode3(bool on) { slideMode3_ = on; }
    void setSlideFileName(std::string name) { slideFileName_ = std::move(name); }
    void setSlideFileInfoForSave(std::shared_ptr<fileInformation> record) { slideFileInfoForSave_ = std::move(record); }
    // Set before the view loads; else the run-time settings' currentFileInfo is taken.
    void setFileInfo(std::shared_ptr<fileInformation> record) { fileInfo_ = std::move(record); }

    bool isUseCache() const { return isUseCache_; }
    bool isSlideMode1() const { return slideMode1_; }
    bool isSlideMode2() const { return slideMode2_; }
    bool isSlideMode3() const { return slideMode3_; }
    const std::optional<std::string>& slideFileName() const { return slideFileName_; }
    const std::shared_ptr<fileInformation>& slideFileInfoForSave() const { return slideFileInfoForSave_; }
    const std::shared_ptr<fileInformation>& fileInfo() const { return fileInfo_; }
    int64_t pageCount() const { return pageSource_ ? pageSource_->pageCount() : pageCount_; }
    const std::shared_ptr<PdfPageSource>& pageSource() const { return pageSource_; }

    // ---- the frame's hooks
    int slideMode() const override { return slideMode1_ ? 1 : slideMode2_ ? 2 : slideMode3_ ? 3 : 0; }
    void startDownloadFromPage(int64_t index) override;
    void resetCurrentPageDialogCount() override;
    void imageViewControllerGoBack(ImageViewController& viewer) override;
    bool canPressPSEdit() override;
    void showDialogDeleteXmlFile() override;
    void savePSInfo() override;

    // ---- the notes: kept on the device, saved and uploaded by their commands
    AnnotationSaveCommands& notesCommands();
    std::vector<std::shared_ptr<PSXMLDataObject>> notesRecords() override { return psXmlDataArray(); }
    bool isEditingNotes() override { return isPSEditing(); }
    void switchNotesEditing() override { forceGoToPhotoEdit(); }
    void closeViewer() override { forceGoBack(); }
    std::shared_ptr<fileInformation> notesDocument() const override { return fileInfo_; }
    std::shared_ptr<pf::View> notesOverlayParent() override { return view(); }

    // ---- slide lists (SlideModeCommands)
    void goToSlideUse() override { slideCommands_.goToSlideUse(); }
    void goToSlideSave() override { slideCommands_.goToSlideSave(); }
    std::shared_ptr<PdfInfoModel> getcurrentPagePdfInfoModel() override {
        return slideCommands_.getcurrentPagePdfInfoModel();
    }
    SlideModeCommands& slideCommands() { return slideCommands_; }
    SlideWorkingLists& slideLists() { return slideCommands_.lists(); }
    const SlideWorkingLists& slideLists() const { return slideCommands_.lists(); }
    // The slide viewer: its save offers overwrite or save-as, drops the pages marked deleted,
    // and refreshes its pages after a save.
    virtual bool isSlideViewer() const { return false; }
    virtual void slideListDidSave() {}

    // ---- exit
    void forceGoBack();
    bool isReadOnlyFile() const override;
    // alertViewTag:didDismissWithButtonIndex:option:
    void alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap& option) override;
    // The overlay over `view` while an upload runs; hideActivitorInSubView: removes it.
    // The selected slides grouped by source path and renumbered from 0 in slide order.
    static std::vector<SlideListFile::Group> fullPathArrayForXml(const SlideListFile::Slides& slides);
    static std::shared_ptr<pf::View> showActivitorInSubView(const std::shared_ptr<pf::View>& view);
    static void hideActivitorInSubView(const std::shared_ptr<pf::View>& overlay);

protected:
    // The slide viewer's: its page count, its pages, and that it opens with none.
    virtual int64_t openingPageCount() const;
    virtual std::shared_ptr<PdfPageSource> makePageSource(PdfPageSource::Document document, int64_t pageCount,
                                                          bool makeThumbs, double screenWidth);
    // A viewer opened without pages says so and closes.
    virtual bool closesWithoutPages() const { return true; }

private:
    void deletePageFiles();
    // The notes kept for the document, in edit mode when they hold a shape.
    void loadKeptNotes();

    bool isUseCache_;
    bool slideMode1_ = false;
    bool slideMode2_ = false;
    bool slideMode3_ = false;
    std::optional<std::string> slideFileName_;
    std::shared_ptr<fileInformation> slideFileInfoForSave_;
    std::shared_ptr<fileInformation> fileInfo_;
    int64_t pageCount_ = 0;
    bool closed_ = false;
    bool navigationBarWasHidden_ = false;  // the navigation bar as the screen below left it
    std::shared_ptr<PdfPageSource> pageSource_;
    std::shared_ptr<AnnotationSaveCommands> notes_;
    SlideModeCommands slideCommands_{*this};
};

}  // namespace qv
