/*
 * Shows one picture of a list, first as a thumbnail and then, on the zoom segment, as the full
 * file. Opening picks the list and position and fetches the thumbnail; appearing builds the bar
 * and lays the picture out; from then on the segments drive paging and loading through
 * changeImage(). For a JPEG the full file's bytes are kept as well, because the title and comment
 * are read from them and written back into them before an upload. Those bytes and the downloaded
 * file belong to the current picture and are dropped on paging.
 */
#include "media/PicViewController.h"

#include "CloudServiceSDK/CloudService/CloudResponse.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/GeometryHelpers.h"
#include "common/LanguageHelpers.h"
#include "common/PhotoComment.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/OfflineReadLogSeam.h"
#include "config/Settings.h"
#include "media/PicViewCommitDialogIOS7.h"
#include "media/UITouchScrollView.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "storage/files/FileDownloads.h"
#include "storage/files/ThumbnailDownloads.h"
#include "storage/files/UploadOperations.h"
#include "storage/opening/ViewerOpeners.h"

#include <algorithm>

namespace qv {

namespace {

constexpr const char* kCancelledImage = "pic_get_cancelled";
constexpr int64_t kPhotoUploadType = 1;

// What differs between the two storage areas a record can lie in. A record in neither gets no
// offline log entry, and a comment on it cannot be saved.
struct Area {
    std::string_view keyPrefix;      // the record's key begins so
    std::string_view postPrefix;     // where a gone file is made anew, before its fullPath
    std::string_view shownFolderKey; // the area in the offline read log's path
};
constexpr Area kAreas[] = {
    {"/FILE/", "/FILE", "folder_name_myfolder2"},
    {"/SHAREFILE/", "/SHAREFILE", "folder_name_sharefolder2"},
};

// The pointer leads into the constant table, so it stays valid after the record is gone; null
// means that neither prefix fits.
const Area* areaOf(const fileInformation& record) {
    const std::string& key = fileInformation::textOf(record.uk);
    for (const Area& area : kAreas) {
        if (key.starts_with(area.keyPrefix)) return &area;
    }
    return nullptr;
}

void alertKeys(const char* title, const char* message) {
    AlertView::alertWithTitle(pf::localized(title), pf::localized(message));
}

}  // namespace

PicViewController::PicViewController() = default;

PicViewController::~PicViewController() {
    // The last downloaded file would otherwise stay behind, since changeImage() removes a file
    // just when the next segment is used.
    deleteLastPhotoUnlessKept();
    imageData_.reset();
    imageRemote_ = {};
}

// Works once a shared pointer owns the screen, so not in the constructor or the destructor.
std::shared_ptr<PicViewController> PicViewController::self() {
    return std::static_pointer_cast<PicViewController>(shared_from_this());
}

bool PicViewController::isJpegName(const std::string& displayName) {
    const size_t dot = displayName.rfind('.');
    if (dot == std::string::npos) return false;
    // The part after the last dot counts, in either case: "a.b.JPG" passes, while a name without a
    // dot was refused above.
    const std::string extension = pf::toLowerAscii(displayName.substr(dot + 1));
    return extension == "jpg" || extension == "jpeg" || extension == "jpe";
}

// Null for an empty list or an index outside it; the callers test for that instead of checking the
// index themselves.
std::shared_ptr<fileInformation> PicViewController::currentInformation() const {
    if (picIndex_ < 0 || picIndex_ >= static_cast<int64_t>(pictures_.size())) return nullptr;
    return pictures_[static_cast<size_t>(picIndex_)];
}

// The order must match buildSegments(): with two or more pictures 0 is last, 1 is next and 2 is
// zoom, while a single picture has zoom alone at index 0.
PicViewController::Segment PicViewController::segmentAt(int64_t index) const {
    if (pictures_.size() < 2) return Segment::zoom;
    return index == 0 ? Segment::last : index == 1 ? Segment::next : Segment::zoom;
}

// ---- opening

void PicViewController::loadImage(const std::shared_ptr<fileInformation>& record) {
    if (const auto hub = commonAppDelegate::calDataManger()) pictures_ = hub->picArray;
    // The comparison is by pointer, so another object describing the same file does not count as
    // listed.
    const bool listed = picIndex_ >= 0 && picIndex_ < static_cast<int64_t>(pictures_.size()) &&
                        pictures_[static_cast<size_t>(picIndex_)] == record;
    // A record outside the shared list becomes a list of its own, which also takes the paging
    // segments away. With a null record the list and the index stay as they are.
    if (!listed && record) {
        pictures_ = {record};
        picIndex_ = 0;
    }
    imageRemote_ = fetchThumbnail();
}

// Blocks until the download ends, with the cancel indicator shown meanwhile. Each path without a
// usable thumbnail returns the placeholder image; an alert comes just for a cancel, not for other
// failures.
pf::Image PicViewController::fetchThumbnail() {
    const auto record = currentInformation();
    if (!record) return pf::Image::named(kCancelledImage);
    commonAppDelegate::showActivitorWithCancelButton();
    const std::optional<CloudResponse> response = ThumbnailDownloads::downloadThumbnailImage(
        fileInformation::textOf(record->uk), kThumbnailSize, record->timestamp, record->isOffLineMode, false,
        record->isBriefCaseFile);
    commonAppDelegate::hideActivitor();
    if (response && response->res == ResultCode::kSuccess && response->thumbnailImage &&
        !response->thumbnailImage->isNull()) {
        // For an offline record the thumbnail's file is removed once its image is in hand.
        if (record->isOffLineMode && !response->thumbnailImagePath.empty()) Path::deleteFile(response->thumbnailImagePath);
        return *response->thumbnailImage;
    }
    if (response && response->res == ResultCode::kCancelled) alertKeys("alert", "message_canceled");
    return pf::Image::named(kCancelledImage);
}

// ---- the screen

void PicViewController::viewDidLoad() {
    QVViewController::viewDidLoad();
    // The comment button sits on the left; without this it would take the place of the back
    // button.
    navigationItem().setLeftItemsSupplementBackButton(true);
    scrollView_ = std::make_shared<UITouchScrollView>(view()->bounds());
    scrollView_->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    scrollView_->setDelegate(self());
    scrollView_->setTouchDelegate(self());
    scrollView_->setBackgroundColor(pf::Color::white());
    imageView_ = std::make_shared<pf::ImageView>(pf::Rect{});
    imageView_->setUserInteractionEnabled(true);
    imageView_->setAccessibilityLabel("photo");
    scrollView_->addSubview(imageView_);
    view()->addSubview(scrollView_);
    // The scroll view holds the recognizers and the screen holds the scroll view, so the handlers
    // take the screen weakly to avoid a ring.
    std::weak_ptr<PicViewController> weak = self();
    auto doubleTap = std::make_shared<pf::TapGestureRecognizer>([weak](pf::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->handleDoubleTap();
    });
    doubleTap->setNumberOfTapsRequired(2);
    auto singleTap = std::make_shared<pf::TapGestureRecognizer>([weak](pf::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->handleSingleTap();
    });
    // A single tap waits until a double tap is ruled out; otherwise each double tap would also
    // toggle the bars.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    scrollView_->addGestureRecognizer(singleTap);
    scrollView_->addGestureRecognizer(doubleTap);
}

void PicViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    // Remembered so that viewWillDisappear() can restore the bar without asking a screen that may
    // already be leaving its navigation controller.
    shownIn_ = navigationController();
    setEdgesForExtendedLayout(pf::RectEdgeAll);
    (void)showImage(imageRemote_);
    // This has to follow showImage(), which builds the segments; without them openOfflineImage()
    // returns at once.
    openOfflineImage();
}

void PicViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    // A single tap may have hidden the bar, and the next screen on the same controller would then
    // come up without it.
    if (const auto navigation = shownIn_.lock()) navigation->setNavigationBarHidden(false, false);
}

void PicViewController::viewWillTransitionToSize(pf::Size size) {
    QVViewController::viewWillTransitionToSize(size);
    showImageRotate(imageRemote_);
    // An open dialog is told of the new size as well, which is one reason the screen keeps a
    // pointer to it.
    if (picViewCommitDialogIOS7_) picViewCommitDialogIOS7_->willAnimateRotationToInterfaceOrientationForPlovikIOS8();
}

void PicViewController::setCommentEnabled(bool enabled) {
    // Each page turn asks: the bar is laid out again only when the button changes.
    if (!barButtonCommentEdit_ || barButtonCommentEdit_->isEnabled() == enabled) return;
    barButtonCommentEdit_->setEnabled(enabled);
    navigationItem().setLeftBarButtonItem(barButtonCommentEdit_);  // the bar's button follows
}

// A new button starts disabled. loadFullImage() enables it once the file's own bytes are held,
// since a thumbnail offers nothing to read a comment from or write it to.
void PicViewController::setCommentButton(bool present) {
    if (!present) {
        barButtonCommentEdit_.reset();
        navigationItem().setLeftBarButtonItem(nullptr);
        return;
    }
    std::weak_ptr<PicViewController> weak = self();
    barButtonCommentEdit_ = std::make_shared<pf::BarButtonItem>(
        pf::localized("button_commit"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto screen = weak.lock()) screen->photoCommentOpen();
        });
    barButtonCommentEdit_->setAccessibilityLabel("button_commit");
    barButtonCommentEdit_->setEnabled(false);
    navigationItem().setLeftBarButtonItem(barButtonCommentEdit_);
}

void PicViewController::buildSegments() {
    std::vector<pf::Image> images;
    std::vector<std::string> labels;
    if (pictures_.size() >= 2) {
        images = {pf::Image::named("last"), pf::Image::named("next")};
        labels = {"last", "next"};
    }
    images.push_back(pf::Image::named("zoom"));
    labels.push_back("zoom");
    seg_ = std::make_shared<pf::SegmentedControl>(images);
    // Momentary segments do not stay selected, so the same one can be tapped again and again to
    // page on.
    seg_->setMomentary(true);
    seg_->setFrame(pf::Rect(0, 0, kSegmentSide * static_cast<double>(images.size()), kSegmentSide));
    for (size_t i = 0; i < labels.size(); ++i) {
        seg_->setAccessibilityLabel(labels[i], i);
        seg_->setWidth(kSegmentSide, i);
    }
    std::weak_ptr<PicViewController> weak = self();
    seg_->addTarget(pf::ControlEventValueChanged, [weak](pf::Control&) {
        if (auto screen = weak.lock()) screen->changeImage();
    });
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(seg_));
}

void PicViewController::updatePagingSegments() {
    // With a single picture index 0 is the zoom segment, so the lines below would switch off the
    // wrong one.
    if (!seg_ || pictures_.size() < 2) return;
    seg_->setEnabled(picIndex_ != 0, 0);
    seg_->setEnabled(picIndex_ != static_cast<int64_t>(pictures_.size()) - 1, 1);
}

// The bar is rebuilt even when the image is empty, and false then says that no picture was laid
// out. The record's name, not the image, decides whether there is a comment button.
bool PicViewController::showImage(const pf::Image& image) {
    const auto record = currentInformation();
    isHavePhotoComment_ = record && isJpegName(fileInformation::textOf(record->displayName));
    setCommentButton(isHavePhotoComment_);
    buildSegments();
    updatePagingSegments();
    if (image.isNull() || (image.size().width == 0 && image.size().height == 0)) return false;
    imageView_->setImage(image);
    // Zooming works through the view's transform, so it is cleared before a new frame is set.
    imageView_->setTransform(pf::AffineTransform::identity());
    layoutImage(image);
    imageView_->setUserInteractionEnabled(true);
    scrollView_->setUserInteractionEnabled(true);
    view()->setUserInteractionEnabled(true);
    return true;
}

void PicViewController::showImageRotate(const pf::Image& image) {
    // Paging and rotation can come before the view is loaded; there is nothing to lay out then.
    if (!scrollView_) return;
    scrollView_->setZoomScale(1);
    imageView_->setImage(image);
    if (!image.isNull()) layoutImage(image);
}

// Fits the picture inside the screen with its proportions kept and centres it. On a 400 × 800
// screen a 1000 × 500 picture has ratio 2, above 0.5, so it takes the full width: 400 × 200 at (0,
// 300). A 300 × 1200 picture takes the full height: 200 × 800 at (100, 0).
void PicViewController::layoutImage(const pf::Image& image) {
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    const pf::Size size = image.size();
    // Guards the divisions below; the earlier layout then stays in force.
    if (size.width <= 0 || size.height <= 0 || width <= 0 || height <= 0) return;
    const double ratio = size.width / size.height;
    const pf::Size fitted = ratio > width / height ? pf::Size{width, width / ratio} : pf::Size{ratio * height, height};
    fittedFrame_ = pf::Rect(width / 2 - fitted.width / 2, height / 2 - fitted.height / 2, fitted.width, fitted.height);
    // Back to scale 1 first, so that the frame set next is not taken as an already zoomed one.
    scrollView_->setZoomScale(1);
    imageView_->setFrame(fittedFrame_);
    scrollView_->setContentOffset(pf::Point{0, 0});
    scrollView_->setContentSize(pf::Size{width, height});
    // The fitted size fills one side, so this comes to 1 apart from rounding: 400 / 400, 800 / 200
    // and 1 give 1 in the example. handleDoubleTap() compares against this same value.
    zs_ = std::min({width / fitted.width, height / fitted.height, 1.0});
    scrollView_->setMinimumZoomScale(kMinimumZoomFactor * zs_);
    scrollView_->setMaximumZoomScale(kMaximumZoomFactor * zs_);
    scrollView_->setZoomScale(zs_, false);
    // Setting the zoom scale can move the image view through scrollViewDidZoom(), so the fitted
    // frame is put back.
    imageView_->setFrame(fittedFrame_);
}

// ---- offline copies

void PicViewController::openOfflineImage() {
    const auto record = currentInformation();
    if (!seg_) return;
    // Zoom is the last segment: index 2 with paging, 0 without.
    const size_t zoom = seg_->numberOfSegments() - 1;
    if (!record || !record->isOffLineMode) {
        seg_->setEnabled(true, zoom);
        return;
    }
    // An offline picture is opened in full at once, as if zoom had been tapped: changeImage()
    // reads the selected segment, so it is set first. After a page turn this runs from within
    // changeImage(), but the inner call is a zoom and does not come back here, so it ends after
    // one level.
    seg_->setSelectedSegmentIndex(static_cast<int64_t>(zoom));
    changeImage();
    // The full file has already been asked for, so the segment is switched off until a picture
    // that is not offline is reached.
    seg_->setEnabled(false, zoom);
    noteOfflineRead(*record);
}

void PicViewController::noteOfflineRead(const fileInformation& record) {
    const auto settings = commonAppDelegate::configDefine();
    // Without settings the read is still noted; just the switch itself stops it.
    if (settings && settings->disableOffLineLog.load()) return;
    const Area* area = areaOf(record);
    const auto hub = commonAppDelegate::calDataManger();
    if (!area || !hub || !hub->offlineLog) return;
    const std::string folders = localizedTitlePath("folder_name_offlinefolder2", area->shownFolderKey);
    OfflineReadLogSeam::noteRead(*hub->offlineLog, pf::FileUtil::join(folders, fileInformation::textOf(record.fullPath)));
}

// ---- paging and the full image

void PicViewController::deleteLastPhotoUnlessKept() {
    if (!lastPhotoPath_) return;
    const auto settings = commonAppDelegate::configDefine();
    const bool cacheOn = settings && settings->cacheOn.load() != 0;
    if (!cacheOn || lastPhotoIsOffline_) Path::deleteFile(*lastPhotoPath_);
    lastPhotoPath_.reset();
}

// Serves all segments: last and next move and fetch a thumbnail, zoom loads the full file of the
// present picture.
void PicViewController::changeImage() {
    if (!seg_) return;
    const Segment segment = segmentAt(seg_->selectedSegmentIndex());
    const int64_t last = static_cast<int64_t>(pictures_.size()) - 1;
    const bool move = segment != Segment::zoom;
    // At either end of the list nothing is touched, neither the bytes held nor the file on the
    // device.
    if ((segment == Segment::last && picIndex_ <= 0) || (segment == Segment::next && picIndex_ >= last)) return;
    if (move) {
        picIndex_ += segment == Segment::last ? -1 : 1;
        // The bytes held belong to the picture being left. Keeping them would let its data be
        // saved under the next record, so they go, and the button with them, before the next
        // download starts.
        if (isHavePhotoComment_) setCommentEnabled(false);
        imageData_.reset();
    }
    // This comes before the load, which sets a new path and would lose track of the old file.
    // Zooming twice on the same picture therefore removes its file first when the cache does not
    // keep it.
    deleteLastPhotoUnlessKept();
    int64_t result = ResultCode::kSuccess;
    if (move) {
        imageRemote_ = fetchThumbnail();
        const auto record = currentInformation();
        const bool jpeg = record && isJpegName(fileInformation::textOf(record->displayName));
        // The button is made or removed just when the kind of file changes; between two JPEGs the
        // same button stays, already disabled above.
        if (jpeg != isHavePhotoComment_) {
            isHavePhotoComment_ = jpeg;
            setCommentButton(jpeg);
        }
        showImageRotate(imageRemote_);
    } else {
        commonAppDelegate::showActivitorWithCancelButton();
        result = loadFullImage();
        commonAppDelegate::hideActivitor();
        if (result == ResultCode::kCancelled) alertKeys("alert", "message_canceled");
    }
    updatePagingSegments();
    // After a move the new record decides anew whether the zoom segment is enabled or the full
    // picture opens by itself.
    if (move) openOfflineImage();
}

// Downloads, reads and decodes the current file, and shows it if all three work. The result is the
// download's own code, so it can be success although the file could not be decoded.
int64_t PicViewController::loadFullImage() {
    const auto record = currentInformation();
    if (!record) return ResultCode::kFailed;
    if (isHavePhotoComment_) imageData_.reset();
    const CloudResponse response = FileDownloads::downloadFileToFile(*record, {}, nullptr, [](bool) {});
    std::optional<pf::Bytes> bytes;
    if (response.res == ResultCode::kSuccess) {
        const auto settings = commonAppDelegate::settings();
        // The place of the downloaded file is taken from the settings, not from the response, so
        // it is read straight after the download.
        const auto local = settings ? settings->localPathOfCurrentFile.get() : std::nullopt;
        if (local) {
            // Noted before decoding, so that a file that turns out unreadable is still cleaned up
            // later.
            lastPhotoPath_ = *local;
            lastPhotoIsOffline_ = record->isOffLineMode;
            bytes = pf::FileUtil::read(*local);
        }
    }
    pf::Image decoded;
    // A missing or empty file gives no alert here; the one below is for data that is there but
    // does not decode.
    if (bytes && !bytes->empty()) {
        decoded = pf::Image::decode(*bytes);
        if (decoded.isNull()) alertKeys("title_error", "message_format_unknown");
    }
    const bool shown = response.res == ResultCode::kSuccess && !decoded.isNull();
    if (shown) {
        imageRemote_ = decoded;
        // The original bytes are kept, not the decoded image, because saving a comment writes into
        // the file's data. They are moved, so `bytes` is not to be used after this.
        if (isHavePhotoComment_) imageData_ = std::move(bytes);
        setCommentEnabled(true);
        showImageRotate(imageRemote_);
    } else if (isHavePhotoComment_) {
        // The picture on screen stays as it was, but without current bytes the comment can be
        // neither shown nor saved.
        imageData_.reset();
        setCommentEnabled(false);
    }
    return response.res;
}

// ---- zoom and bars

std::shared_ptr<pf::View> PicViewController::viewForZoomingInScrollView(pf::ScrollView& /*scrollView*/) {
    return imageView_;
}

void PicViewController::scrollViewDidZoom(pf::ScrollView& scrollView) {
    // Runs at each zoom step, so the frame follows the scale instead of staying where the fitted
    // layout put it.
    imageView_->setFrame(centeredContentFrame(scrollView.bounds().size, imageView_->frame()));
}

void PicViewController::scrollViewDidEndZooming(pf::ScrollView& /*scrollView*/, pf::View* /*view*/, double /*scale*/) {
    imageView_->setNeedsDisplay();
}

void PicViewController::handleDoubleTap() {
    // At the fitted scale a double tap goes to the maximum; from any other scale, such as one left
    // by a pinch, it goes back to the fit.
    const bool fitted = scrollView_->zoomScale() == zs_;
    scrollView_->setZoomScale(fitted ? scrollView_->maximumZoomScale() : zs_, true);
    scrollViewDidZoom(*scrollView_);
}

void PicViewController::handleSingleTap() { showhideNavigationBar(); }

void PicViewController::showhideNavigationBar() {
    if (isShowNavigationBar_) {
        hideNavigationBar();
    } else {
        showNavigationBar();
    }
}

void PicViewController::showNavigationBar() {
    isShowNavigationBar_ = true;
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
    pf::Application::shared().setStatusBarHidden(false);
    setNeedsStatusBarAppearanceUpdate();
    // White behind the picture goes with visible bars, black with hidden ones.
    scrollView_->setBackgroundColor(pf::Color::white());
}

void PicViewController::hideNavigationBar() {
    isShowNavigationBar_ = false;
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
    pf::Application::shared().setStatusBarHidden(true);
    setNeedsStatusBarAppearanceUpdate();
    scrollView_->setBackgroundColor(pf::Color::black());
}

// ---- title and comment

void PicViewController::photoCommentOpen() {
    const auto record = currentInformation();
    // Needs the full file's bytes, so the dialog does not open on a thumbnail alone.
    if (!isHavePhotoComment_ || !imageData_ || !record) return;
    const auto texts = readPhotoComment(*imageData_);
    const bool readOnly = ViewerOpeners::isFileReadOnly(*record);
    auto dialog = PicViewCommitDialogIOS7::create();
    dialog->setBackgroundColor(pf::Color::white());
    dialog->setDelegate(self());
    if (readOnly) {
        dialog->setTitle(pf::localized("word_comment_show"));
        dialog->setButtonTitles({pf::localized("alert_cancel")});
        // Cancel is button 0 in this dialog, while button 0 of the editing one saves; the tag is
        // what tells them apart later.
        dialog->setTag(kReadOnlyDialogTag);
    } else {
        dialog->setButtonTitles({pf::localized("button_save_space"), pf::localized("alert_cancel")});
        dialog->setTitle(pf::localized("button_commit_edit"));
        dialog->setTag(kEditDialogTag);
    }
    if (texts) {
        dialog->titleField()->setText((*texts)[0]);
        dialog->txtView()->setText((*texts)[1]);
    }
    const bool noComment = dialog->txtView()->text().empty();
    // textViewDidChange() looks after the placeholder while a person types; the state at opening
    // has to be set here.
    dialog->commitField()->setPlaceholder(noComment ? pf::localized("message_please_input_comment") : std::string());
    // Someone who may just read should not see a request to type, so empty texts lose their
    // placeholders.
    if (readOnly) {
        if (dialog->titleField()->text().empty()) {
            dialog->titleField()->setText("");
            dialog->titleField()->setPlaceholder("");
        }
        if (noComment) {
            dialog->txtView()->setText("");
            dialog->commitField()->setPlaceholder("");
        }
        dialog->setIsReadOnly(true);
    }
    picViewCommitDialogIOS7_ = dialog;
    // Shown last, because show() measures the title to lay the field out.
    dialog->show(pf::Application::shared().statusBarOrientation());
}

void PicViewController::closeDialog(PlovikAlertView& dialog) {
    picViewCommitDialogIOS7_.reset();
    dialog.close();
}

void PicViewController::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    // Anything but button 0 of the editing dialog closes without saving, including button 0 of the
    // read-only one.
    if (dialog.tag() != kEditDialogTag || clickedButtonAtIndex != 0) {
        closeDialog(dialog);
        return;
    }
    // The dialog stays open here, so the typed texts are still there for another try.
    if (!CurrentNetworkStatus::reachable()) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return;
    }
    // The cast rests on the tag: photoCommentOpen() puts kEditDialogTag on a
    // PicViewCommitDialogIOS7.
    saveComment(static_cast<PicViewCommitDialogIOS7&>(dialog));
}

void PicViewController::saveComment(PicViewCommitDialogIOS7& dialog) {
    const auto record = currentInformation();
    const Area* area = record ? areaOf(*record) : nullptr;
    std::optional<pf::Bytes> written;
    // Left empty when the full bytes are missing or the record lies in neither area, which ends in
    // the same alert as a failed write.
    if (imageData_ && area) written = setPhotoComment(*imageData_, dialog.titleField()->text(), dialog.txtView()->text());
    if (!written) {
        // Nothing is queued; the dialog keeps what was typed.
        AlertView::alertWithTitle(pf::localized("word_save_failed"));
        return;
    }
    UploadCommandBuilder::MemoryUpload upload;
    upload.data = *written;
    upload.datePath = Path::requestPathFromPath(fileInformation::textOf(record->uk));
    // The area's prefix goes straight before fullPath: "/SHAREFILE" and "/a/b.jpg" make
    // "/SHAREFILE/a/b.jpg".
    upload.urlPath = Path::requestPathFromPath(std::string(area->postPrefix) + fileInformation::textOf(record->fullPath));
    upload.uploadType = kPhotoUploadType;
    upload.displayName = fileInformation::textOf(record->displayName);
    upload.newFlag = false;
    upload.timestamp = record->timestamp;
    upload.editpermission = "";
    (void)UploadOperations::uploadFile(upload);
    // The new bytes replace the old, so opening the dialog again shows the saved texts and a
    // further save builds on them. The upload took its copy before this move.
    imageData_ = std::move(written);
    closeDialog(dialog);
}

}  // namespace qv
