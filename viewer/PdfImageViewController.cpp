/*
 * Runs the life of a page viewer screen. loadView settles the document record and the page count,
 * builds the PdfPageSource from them and hands it to the frame as the source of pages, full images
 * and thumbnails. Later calls pass downloads and dialog resets on to that source, and the notes'
 * actions on to an AnnotationSaveCommands made when first needed. Leaving goes through
 * forceGoBack, which cancels the source before it pops the screen and deletes page files.
 */
#include "viewer/PdfImageViewController.h"

#include "viewer/AnnotationSaveCommands.h"
#include "viewer/ImageThumbView.h"
#include "viewer/ViewerAnnotationHosting.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <filesystem>

namespace qv {

namespace {

constexpr double kOverlayAlpha = 0.5;
constexpr double kOverlayFontSize = 24;
constexpr double kOverlayCornerRadius = 10;

// Copies out of the record what the page source needs. Without a record only `titled` is set; an
// empty timestamp is left unset rather than stored as an empty string.
PdfPageSource::Document documentOf(const fileInformation* record, bool titled) {
    PdfPageSource::Document document;
    document.titled = titled;
    if (!record) return document;
    document.key = fileInformation::textOf(record->uk);
    document.displayName = fileInformation::textOf(record->displayName);
    const std::string stamp = fileInformation::textOf(record->timestamp);
    if (!stamp.empty()) document.timestamp = stamp;
    document.fileSize = static_cast<int64_t>(record->fileSize);
    document.isOffLineMode = record->isOffLineMode;
    document.isBriefCaseFile = record->isBriefCaseFile;
    return document;
}

}  // namespace

PdfImageViewController::PdfImageViewController(bool isUseCache) : isUseCache_(isUseCache) {}

PdfImageViewController::~PdfImageViewController() {
    // Work still running ends at its next step.
    if (pageSource_) pageSource_->cancel();
}

void PdfImageViewController::loadView() {
    ImageViewController::loadView();
    const auto settings = commonAppDelegate::settings();
    if (!fileInfo_ && settings) fileInfo_ = settings->currentFileInfo.get();
    pageCount_ = openingPageCount();
    const auto config = commonAppDelegate::config();
    // Without a config record, thumbnails are made.
    const bool thumbs = !config || config->pdfImageViewerShowThumbs;
    // Settled once, here: a slide mode set after the view has loaded no longer changes whether the
    // page source gives titles.
    const bool titled = !(slideMode1_ || slideMode2_ || slideMode3_);
    pageSource_ = makePageSource(documentOf(fileInfo_.get(), titled), pageCount_, thumbs, QVCommon::getMainScreenBounds().width());
    setDataSource(pageSource_);
    setFullImageDataSource(pageSource_);
    // The step through the concrete class lets the static cast reach the delegate interface, which
    // is a sibling base of ImageViewController.
    setDelegate(std::static_pointer_cast<ImageViewControllerDelegate>(
        std::static_pointer_cast<PdfImageViewController>(selfPointer())));
    if (imageThumbView()) imageThumbView()->setDataSource(pageSource_);
    if (pageCount_ >= 1) {
        std::string first = settings ? settings->localPathOfCurrentFile.get().value_or("") : std::string();
        // Without a local path in the settings, the name computed for page 0 stands in.
        if (first.empty()) first = pageSource_->files()->imageFileForPage(0);
        pageSource_->markFirstPagePresent(first);
    }
    loadKeptNotes();
}

void PdfImageViewController::loadKeptNotes() {
    // In a slide mode, or where the hosting offers no note item, the records and the edit mode
    // stay as they are.
    if (slideMode() != 0 || !annotationHosting().offersNoteItem()) return;
    psXmlDataArray() = notesCommands().loadKeptNotes(pageCount_);
    annotationHosting().setIsPSEditing(notesCommands().canSavePSInfo());
}

int64_t PdfImageViewController::openingPageCount() const {
    const auto settings = commonAppDelegate::settings();
    // Without settings the count is 0, and viewDidAppear then closes the viewer unless
    // closesWithoutPages() says otherwise.
    return settings ? settings->pdfImageViewerPageCount.load() : 0;
}

std::shared_ptr<PdfPageSource> PdfImageViewController::makePageSource(PdfPageSource::Document document, int64_t pageCount,
                                                                      bool makeThumbs, double screenWidth) {
    // Viewer and page source use the same PageViewerState, which is how running work sees the
    // current page and whether the pages are moving.
    return std::make_shared<PdfPageSource>(std::move(document), pageCount, isUseCache_, state(), makeThumbs, screenWidth);
}

void PdfImageViewController::viewWillAppear(bool animated) {
    ImageViewController::viewWillAppear(animated);
    // The viewer draws its own bar; the screens below get theirs back when it goes.
    if (auto navigation = navigationController()) {
        // Remembered before the bar is hidden; viewWillDisappear and forceGoBack put this value
        // back instead of simply showing the bar.
        navigationBarWasHidden_ = navigation->isNavigationBarHidden();
        navigation->setNavigationBarHidden(true);
    }
}

void PdfImageViewController::viewWillDisappear(bool animated) {
    ImageViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(navigationBarWasHidden_);
}

void PdfImageViewController::viewDidAppear(bool animated) {
    ImageViewController::viewDidAppear(animated);
    // closed_ is tested here as well as in forceGoBack, so that a viewer already leaving does not
    // show the alert again.
    if (pageCount_ < 1 && !closed_ && closesWithoutPages()) {
        AlertView::alertWithTitle(pf::localized("message_please_try_to_get_page_again"));
        forceGoBack();
    }
}

void PdfImageViewController::startDownloadFromPage(int64_t index) {
    // Before loadView there is no source, and a source without pages has nothing to fetch.
    if (pageSource_ && pageSource_->pageCount() >= 1) pageSource_->startDownloadFromPage(index);
}

void PdfImageViewController::resetCurrentPageDialogCount() {
    if (pageSource_) pageSource_->resetCurrentPageDialogCount();
}

void PdfImageViewController::imageViewControllerGoBack(ImageViewController&) {
    // A slide mode's question first; without one, the notes' exit check.
    if (slideCommands_.askBeforeLeaving()) return;
    notesCommands().goBack();
}

// ---- the notes

AnnotationSaveCommands& PdfImageViewController::notesCommands() {
    // Made on first use, because while the constructor runs no shared pointer owns the viewer yet.
    // A caller needs the viewer to be held by one.
    if (!notes_) {
        const auto self = std::static_pointer_cast<PdfImageViewController>(selfPointer());
        notes_ = std::make_shared<AnnotationSaveCommands>(std::static_pointer_cast<AnnotationNotesViewer>(self));
    }
    return *notes_;
}

bool PdfImageViewController::canPressPSEdit() { return notesCommands().canPressPSEdit(); }

void PdfImageViewController::showDialogDeleteXmlFile() { notesCommands().showDialogDeleteXmlFile(); }

void PdfImageViewController::savePSInfo() { notesCommands().savePSInfo(); }

// ---- exit

void PdfImageViewController::forceGoBack() {
    // A later call does nothing, so two routes out cannot pop two screens.
    if (closed_) return;
    closed_ = true;
    // Cancelled before the files are deleted: a download that sees the flag removes its own page,
    // so late work does not fill the folder again.
    if (pageSource_) pageSource_->cancel();
    if (const auto hub = commonAppDelegate::calDataManger()) hub->noNeedRefresh = true;
    auto keep = selfPointer();  // popping must not end this call
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(navigationBarWasHidden_);
        (void)navigation->popViewControllerAnimated(true);
    }
    deletePageFiles();
    // notes_ is tested directly, since notesCommands() would make the commands just to tell them
    // of the closing.
    if (notes_) notes_->viewerClosed();
}

void PdfImageViewController::deletePageFiles() {
    const std::string folder = PdfPageFiles::pdfImageFolder();
    std::error_code error;
    // This overload puts trouble into `error`, which is not looked at, so a failed delete does not
    // stop the closing.
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
    if (!isUseCache_ || !pageSource_) return;
    const std::string firstPage = pageSource_->files()->imageFileForPage(0);
    const std::string cacheFolder = pf::FileUtil::parentFolder(firstPage);
    // The folder is searched only when it lies below the temporary directory.
    if (cacheFolder.empty() || !LocalPath::isUnder(cacheFolder, Path::temporaryDirectory())) return;
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder, error)) {
        // The test is on the name before the extension: "a_p0_low.jpg" has the stem "a_p0_low" and
        // goes, "a_p0.jpg" stays. It looks at names alone, so it covers the derived images of each
        // document in this folder.
        const std::string stem = entry.path().stem().string();
        if (stem.ends_with("_low") || stem.ends_with("_thumb")) std::filesystem::remove(entry.path(), error);
    }
}

// The record's own flag is asked first, then a lock held by somebody else, then the run-time
// read-only record. Without a config record `me` is empty, so whoever holds the lock counts as
// somebody else.
bool PdfImageViewController::isReadOnlyFile() const {
    if (!fileInfo_) return false;
    if (fileInfo_->isReadOnly) return true;
    const std::string lockUser = fileInformation::textOf(fileInfo_->lockUserId);
    const auto record = commonAppDelegate::configDefine();
    const std::string me = record ? record->userName.get() : std::string();
    if (!lockUser.empty() && lockUser != me) return true;
    const auto settings = commonAppDelegate::settings();
    const auto readOnly = settings ? settings->readOnlyInfo.get() : nullptr;
    if (readOnly) return readOnly->compareFileInformation(*fileInfo_);
    return false;
}

void PdfImageViewController::alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap& option) {
    // The dismissed alert may have been a page alert, so the source is told whatever the tag is.
    if (pageSource_) pageSource_->clearNetworkErrorDialog();
    (void)notesCommands().alertViewTag(tag, buttonIndex, option);
}

std::vector<SlideListFile::Group> PdfImageViewController::fullPathArrayForXml(const SlideListFile::Slides& slides) {
    return SlideListFile::grouped(slides);
}

// Keep the returned overlay: hideActivitorInSubView needs it. Positions come from the bounds at
// the time of the call; in a view of 400 by 600 the label starts at (100, 350) and the spinner at
// (170, 300).
std::shared_ptr<pf::View> PdfImageViewController::showActivitorInSubView(const std::shared_ptr<pf::View>& view) {
    const double w = view->bounds().width(), h = view->bounds().height();
    auto overlay = std::make_shared<pf::ImageView>(pf::Rect(0, 0, w, h));
    overlay->setImage(pf::Image::named("shadow.png"));
    overlay->setAlpha(kOverlayAlpha);
    overlay->setUserInteractionEnabled(true);  // takes the touches of the view below
    auto label = std::make_shared<pf::Label>(pf::Rect(w / 2 - 100, h / 2 + 50, 200, 50));
    label->setText(pf::localized("word_loading2"));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setFont(pf::Font::boldSystemFont(kOverlayFontSize));
    label->setTextColor(pf::Color::white());
    label->setBackgroundColor(pf::Color(0, 0, 0, 0.7));
    label->layer().setCornerRadius(kOverlayCornerRadius);
    overlay->addSubview(label);
    auto spinner = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorViewStyle::White);
    spinner->setFrame({w / 2 - 30, h / 2, 50, 50});
    spinner->startAnimating();
    overlay->addSubview(spinner);
    view->addSubview(overlay);
    return overlay;
}

void PdfImageViewController::hideActivitorInSubView(const std::shared_ptr<pf::View>& overlay) {
    // Null is accepted, so a caller need not check whether an overlay was shown.
    if (overlay) overlay->removeFromSuperview();
}

}  // namespace qv
