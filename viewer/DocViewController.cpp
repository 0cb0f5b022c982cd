/*
 * Shows a downloaded document in a web view and, for a form document, keeps an unpacked folder and
 * its archive in step. The constructor fixes the paths and unpacks, loadView builds the web view
 * and loads the page, and later page messages and photos are written into the folder and end in
 * packDocument. Two members steer this: an empty documentFolder_ turns off unpacking, writing and
 * deleting of the folder, and zipResult_ decides whether the archive may be replaced.
 */
#include "viewer/DocViewController.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "common/AlertView.h"
#include "common/ApplicationShell.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/net/HttpCookieJar.h"
#include "platform/net/URLCache.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "viewer/CsvFileText.h"
#include "viewer/DocProgressOverlay.h"
#include "viewer/EHTMLFormData.h"
#include "viewer/EHTMLWebView.h"

namespace qv {

namespace {

constexpr std::string_view kBackLabel = "button_back";
constexpr std::string_view kFormDataFile = "data/ehtml.xml";
constexpr std::string_view kBlankPage = "about:blank";
constexpr std::string_view kEmptyDocument = "<html><head></head><body></body></html>";
constexpr double kPhotoQuality = 1.0;
constexpr int kVideoQuality640x480 = 3;

void setCommonSettings(bool muted) {
    if (const auto shell = commonAppDelegate::object()) shell->setCommonSettings(muted);
}

}  // namespace

DocViewController::DocViewController(Opening opening) : opening_(std::move(opening)) {
    const auto settings = commonAppDelegate::settings();
    // Kept as this viewer's own copy, so a later change of the shared setting does not redirect
    // its packing or deleting to another file.
    archivePath_ = settings ? settings->localPathOfCurrentFile.get().value_or("") : "";
    if (!opening_.isEHTML) return;
    const std::string name = Path::deletingPathExtension(opening_.displayName);
    // The folder built from this name is later removed whole, so a name that is not a plain
    // component leaves documentFolder_ empty. With archive "D/Z" and the name "report", the folder
    // is "D/report".
    if (!archivePath_.empty() && LocalPath::isSafeComponent(name)) {
        documentFolder_ = pf::FileUtil::join(pf::FileUtil::parentFolder(archivePath_), name);
    }
    ehtmlInit();
}

std::string DocViewController::ehtmlExeFilePath(const std::string& folder) {
    const std::string name = pf::FileUtil::lastComponent(folder);
    // The first regular file wins: in a folder "form", "form.htm" is taken before "index.html",
    // and a directory with such a name is passed over.
    for (const std::string& page : {name + ".html", name + ".htm", std::string("index.html"), std::string("index.htm")}) {
        const std::string path = pf::FileUtil::join(folder, page);
        if (pf::FileUtil::isRegularFile(path)) return path;
    }
    return {};
}

void DocViewController::ehtmlInit() {
    if (documentFolder_.empty()) return;
    // The constructor is still running and the controller has no view yet, so the overlay goes
    // over the window.
    const auto overlay = DocProgressOverlay::show(commonAppDelegate::window(), pf::localized("word_proc_loading"));
    isZipDeal_ = true;
    const std::string archive = archivePath_;
    const std::string folder = pf::FileUtil::parentFolder(documentFolder_);
    const std::string name = pf::FileUtil::lastComponent(documentFolder_);
    ZipCodec::UnpackResult result = ZipCodec::UnpackResult::failed;
    // The work gets local copies of the paths and writes to a local result; zipResult_ is set only
    // after the wait, on the main thread. Clearing the flag is the last step of the work, after
    // the result is in place.
    pf::RunLoop::main()->runWhile([&] {
        result = ZipCodec::decodezipFromPath(archive, folder, name);
        isZipDeal_ = false;
    });
    zipResult_ = result;
    DocProgressOverlay::hide(overlay);
    // A partial unpack still gets its page looked up. After a failure the path stays empty and
    // showFile loads nothing.
    if (zipResult_ != ZipCodec::UnpackResult::failed) ehtmlUrlPath_ = ehtmlExeFilePath(documentFolder_);
}

void DocViewController::loadView() {
    QVViewController::loadView();
    // The button's handler is held by this controller's own navigation item, so a strong pointer
    // in it would keep the controller alive for good. Taking the pointer needs a shared owner,
    // which is not there yet in the constructor.
    std::weak_ptr<DocViewController> weak = std::static_pointer_cast<DocViewController>(shared_from_this());
    auto back = std::make_shared<pf::BarButtonItem>(pf::localized(std::string(kBackLabel)), pf::BarButtonItemStyle::Plain,
                                                    [weak](pf::BarButtonItem&) {
                                                        if (auto self = weak.lock()) self->cancelAction();
                                                    });
    back->setAccessibilityLabel(std::string(kBackLabel));
    navigationItem().setLeftBarButtonItem(back);

    const pf::Rect frame = view()->bounds();
    if (opening_.isEHTML) {
        ehtmlWebView_ = std::make_shared<EHTMLWebView>(frame);
        ehtmlWebView_->setEhtmlDelegate(weak);
        ehtmlWebView_->setDocumentFolder(documentFolder_);
        // Both members hold the same view: the common code works through webView_, and
        // ehtmlWebView_ stays null for other documents.
        webView_ = ehtmlWebView_;
    } else {
        webView_ = std::make_shared<pf::WebView>(frame);
    }
    webView_->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    webView_->setNavigationDelegate(weak);
    webView_->setUIDelegate(weak);
    view()->addSubview(webView_);
    if (opening_.isEHTML) {
        // This replaces the shared cache, not one private to the viewer, with one of zero
        // capacity.
        pf::URLCache::setShared(std::make_shared<pf::URLCache>(0, 0));
        // This empty page is what remains on screen when showFile finds no path to load.
        webView_->loadHTMLString("", "");
    }
    showFile();
}

void DocViewController::showFile() {
    const std::string path = opening_.isEHTML ? ehtmlUrlPath_ : archivePath_;
    if (path.empty()) return;
    // The rewrite has to come before the load, so that the web view reads the converted bytes. Its
    // result is ignored: a file that could not be converted is still shown as it is.
    if (CsvFileText::isCsv(path)) (void)CsvFileText::ensureUtf8(path);
    // A form page needs the files beside it, so it may read its whole folder; a plain document may
    // read only itself.
    const std::string readAccess = opening_.isEHTML ? documentFolder_ : path;
    webView_->loadFileURL(pf::WebView::fileURLOfPath(path), pf::WebView::fileURLOfPath(readAccess));
}

void DocViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    fitWebViewToView();
}

void DocViewController::viewDidLayoutSubviews() { fitWebViewToView(); }

// The page takes all the room the screen gives it: below the bar when the bar shows, the whole
// screen when it is hidden, on any screen height and in either orientation.
void DocViewController::fitWebViewToView() {
    // A layout pass can come before the web view has been made, hence the test.
    if (webView_ && isViewLoaded()) webView_->setFrame(view()->bounds());
}

unsigned DocViewController::supportedInterfaceOrientations() const { return pf::InterfaceOrientationMaskAll; }

void DocViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    // Presenting the picker can make this view disappear too, while the document is still open and
    // may yet be packed.
    if (!isPickerShown_) deleteArchiveUnlessCached();
}

void DocViewController::deleteArchiveUnlessCached() {
    const auto record = commonAppDelegate::configDefine();
    // The file stays only when caching is on and the document was not opened offline; with no
    // configuration record it is deleted.
    const bool cached = record && record->cacheOn.load() != 0 && !opening_.isOffline;
    if (!cached && !archivePath_.empty()) (void)pf::FileUtil::remove(archivePath_);
}

void DocViewController::didReceiveMemoryWarning() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    AlertView::alertWithTitle(pf::localized("word_memory_not_enough"), pf::localized("message_please_run_this_app_again"));
}

// ---- closing

void DocViewController::cancelAction() {
    // Done first, so that no navigation or UI callback reaches this controller while ehtmlCancel
    // lets the main loop turn.
    if (webView_) {
        webView_->stopLoading();
        webView_->setNavigationDelegate({});
        webView_->setUIDelegate({});
    }
    if (opening_.isEHTML) ehtmlCancel();
    // Set before the pop, so that it is in place when the screen below comes back.
    if (const auto hub = commonAppDelegate::calDataManger()) hub->noNeedRefresh = true;
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void DocViewController::ehtmlCancel() {
    const auto overlay = DocProgressOverlay::show(commonAppDelegate::window(), pf::localized("word_proc_unloading"));
    if (!documentFolder_.empty()) {
        isZipDelete_ = true;
        // The background work uses this copy and does not read the member.
        const std::string folder = documentFolder_;
        pf::RunLoop::main()->runWhile([&] {
            (void)pf::FileUtil::remove(folder);
            isZipDelete_ = false;
        });
    }
    DocProgressOverlay::hide(overlay);
    // The jar and the cache are shared objects, so what other screens left in them goes as well.
    pf::HttpCookieJar::shared()->clear();
    pf::URLCache::shared()->removeAllCachedResponses();
    pf::URLCache::setShared(std::make_shared<pf::URLCache>(0, 0));
    // A viewer closed before its view was loaded has no web view; its folder has been removed by
    // then all the same.
    if (!webView_) return;
    webView_->loadHTMLString("", "");
    webView_->stopLoading();
    // The message delegate goes before the script and the last loads run, so nothing they make the
    // page post comes back to this controller.
    if (ehtmlWebView_) ehtmlWebView_->setEhtmlDelegate({});
    webView_->evaluateJavaScript("document.open();document.close();");
    webView_->loadHTMLString(std::string(kEmptyDocument), "");
    webView_->loadRequest(std::string(kBlankPage));
    webView_->removeFromSuperview();
}

// ---- what the page hands back

std::string DocViewController::formDataPath() const {
    // Callers test documentFolder_ first; with an empty folder the path would not lie inside any
    // document.
    return pf::FileUtil::join(documentFolder_, std::string(kFormDataFile));
}

void DocViewController::writeToLocalXML(const std::string& message) {
    if (documentFolder_.empty()) return;
    // A message that yields no XML changes nothing: the earlier form data and the archive both
    // stay.
    const auto xml = EHTMLFormData::xmlFromMessage(message);
    const std::string path = formDataPath();
    // The document brings its data folder; none is made for it.
    if (!xml || !pf::FileUtil::isDirectory(pf::FileUtil::parentFolder(path))) return;
    // Crash-safe: the document's archive packed from the folder is what lasts.
    if (!pf::FileUtil::writeCrashSafe(path, *xml)) return;
    packDocument();
}

// Replaces the document's photo: saves the new one, points the form data to it, removes the old
// one, then packs and tells the page. An empty image, one that cannot be encoded or one that
// cannot be written ends the call before the form data is touched.
void DocViewController::writeToLocalImages(const pf::Image& image) {
    if (documentFolder_.empty() || image.isNull()) return;
    const pf::Bytes jpeg = image.jpegData(kPhotoQuality);
    if (jpeg.empty()) return;
    // "%f" writes six decimals, so a time of 12.5 seconds gives "img12.500000.jpg" and two photos
    // within one second get different names.
    const std::string name = pf::format("img%f.jpg", pf::Date::now().secondsSince1970);
    // The photo first, then the form data naming it: the data never names a photo not yet there.
    if (!pf::FileUtil::writeCrashSafe(pf::FileUtil::join(documentFolder_, name), jpeg)) return;
    std::string previous;
    // Without readable form data the photo is still packed and the page still told, but no earlier
    // name is known and no old photo is removed.
    if (const auto xml = pf::FileUtil::readText(formDataPath())) {
        previous = EHTMLFormData::photoName(*xml);
        (void)pf::FileUtil::writeCrashSafe(formDataPath(), EHTMLFormData::withPhotoName(*xml, name));
    }
    // Only a plain file name of the document's folder is deleted.
    if (previous != name && LocalPath::isSafeComponent(previous)) {
        const std::string old = pf::FileUtil::join(documentFolder_, previous);
        if (pf::FileUtil::isRegularFile(old)) (void)pf::FileUtil::remove(old);
    }
    packDocument();
    // The page hears of the photo last, when the file is in the folder. The name is made of
    // letters, digits and dots only, so it can stand between the quotes as it is.
    if (webView_) webView_->evaluateJavaScript(pf::format("changeImageValue('%@');", name));
}

// zipResult_ starts as failed, so a document that was never unpacked is turned away here as well.
void DocViewController::packDocument() {
    // A document not unpacked whole is never packed again: what was left out would be lost.
    if (zipResult_ != ZipCodec::UnpackResult::complete) return;
    (void)ZipCodec::encodezipFromPath(documentFolder_, archivePath_, true);
}

// ---- pickers

void DocViewController::openLocalImagesLoad() {
    auto picker = std::make_shared<pf::ImagePickerController>();
    picker->setSourceType(pf::ImagePickerSourceType::photoLibrary);
    picker->setAllowsEditing(false);
    presentPicker(picker);
}

void DocViewController::openLocalCamera() {
    if (!pf::ImagePickerController::isSourceTypeAvailable(pf::ImagePickerSourceType::camera)) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("word_camera_not_exist"));
        return;
    }
    const pf::PhotoAuthorizationStatus status = pf::CaptureDevice::authorizationStatusForVideo();
    // Only a refusal already given stops here; a permission not yet decided goes on to the picker.
    if (status == pf::PhotoAuthorizationStatus::Denied || status == pf::PhotoAuthorizationStatus::Restricted) {
        AlertView::alertWithMessage(pf::localized("messgae_privacy_camera_setting"));
        return;
    }
    auto picker = std::make_shared<pf::ImagePickerController>();
    // The settings below belong to a camera source, so the source is chosen before them.
    picker->setSourceType(pf::ImagePickerSourceType::camera);
    picker->setMediaTypes(pf::ImagePickerController::availableMediaTypesForSourceType(pf::ImagePickerSourceType::camera));
    picker->setVideoQuality(kVideoQuality640x480);
    // The available media types may include video, so photo capture is chosen explicitly.
    picker->setCameraCaptureMode(pf::ImagePickerController::kCaptureModePhoto);
    presentPicker(picker);
}

void DocViewController::presentPicker(const std::shared_ptr<pf::ImagePickerController>& picker) {
    picker->setDelegate(std::static_pointer_cast<DocViewController>(shared_from_this()));
    // Set before presenting, because viewWillDisappear may run as a result and reads it to decide
    // whether the archive is deleted.
    isPickerShown_ = true;
    presentViewController(picker, true);
}

void DocViewController::closePicker(pf::ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
    isPickerShown_ = false;
}

void DocViewController::imagePickerDidFinishPicking(pf::ImagePickerController& picker, const pf::Image& original) {
    // Closing comes first, so the picker is gone and its flag cleared even when the image cannot
    // be saved.
    closePicker(picker);
    writeToLocalImages(original);
}

void DocViewController::imagePickerDidCancel(pf::ImagePickerController& picker) { closePicker(picker); }

// ---- navigation

bool DocViewController::webViewShouldStartNavigation(pf::WebView& /*webView*/, const std::string& url) {
    // A plain document may navigate anywhere. A form document is held to its own folder, apart
    // from the blank page, and is refused everything else when it has no form web view.
    if (!opening_.isEHTML || url == kBlankPage) return true;
    return ehtmlWebView_ && ehtmlWebView_->isInsideDocument(url);
}

void DocViewController::webViewDidStartNavigation(pf::WebView& /*webView*/) { setCommonSettings(true); }
void DocViewController::webViewDidFinishNavigation(pf::WebView& /*webView*/) { setCommonSettings(false); }
void DocViewController::webViewDidFailNavigation(pf::WebView& /*webView*/, const pf::Error& /*error*/) {
    // A failed load has to undo what the start switched on, just as a finished one does.
    setCommonSettings(false);
}

}  // namespace qv
