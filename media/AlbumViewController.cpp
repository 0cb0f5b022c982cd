/*
 * Runs the album's folder screen and its two sources of new pictures, the camera and the library
 * picker. A photo waits in imageToSave_ under the save bar; saving encodes it, adds location and
 * comment, hands it to the upload and then closes the camera and opens a new one. A movie is asked
 * about in an alert and handed over as a file. Between two cameras a still picture covers the
 * window until a one-shot timer presents the next. Alert answers come back through alertViewTag,
 * and the callbacks that may run late hold the screen weakly, so they do nothing once it is gone.
 */
#include "media/AlbumViewController.h"

#include "browser/ReservedFolderRows.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/PhotoComment.h"
#include "common/SingleSelectDialogIOS7.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "media/AlbumSaveBar.h"
#include "media/GpsInfo.h"
#include "media/PhotoFileNames.h"
#include "media/PhotoLibraryAccess.h"
#include "media/PhotoQuality.h"
#include "media/PicViewCommitDialogIOS7.h"
#include "media/PickedMediaUpload.h"
#include "media/VeskImagePickerController.h"
#include "platform/foundation/Localization.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/time/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/files/UploadOperations.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kToolButtonSide = 36;
constexpr double kToolButtonTop = 4;

using PhotoStatus = pf::PhotoAuthorizationStatus;

void alertError(const char* messageKey) {
    AlertView::alertWithTitle(pf::localized("title_error"), pf::localized(messageKey));
}

std::shared_ptr<ConfigInfo> userRecord() { return commonAppDelegate::configDefine(); }

// Does nothing without a user record, so callers need not check before saving.
void saveRecord() {
    if (const auto record = userRecord()) (void)record->save();
}

pf::InterfaceOrientation statusBarOrientation() { return pf::Application::shared().statusBarOrientation(); }

}  // namespace

AlbumViewController::AlbumViewController() { setUp(); }

AlbumViewController::AlbumViewController(const std::optional<std::string>& index) {
    startAtDateIndex(index, kHomeFolderPath);
    setUp();
}

// The timer and the cover come first, as the cover belongs to the window and would stay there
// after the screen. Both pickers lose their delegate before they are dismissed, so neither calls
// back into a screen being destroyed.
AlbumViewController::~AlbumViewController() {
    cancelReopening();
    removeCameraCover();
    if (veskImgPickerCtr_) {
        veskImgPickerCtr_->setDelegateVesk({});
        veskImgPickerCtr_->dismissViewControllerAnimated(true);
    }
    if (imagePicker_) {
        imagePicker_->setDelegate({});
        imagePicker_->dismissViewControllerAnimated(true);
    }
}

// Runs inside the constructors, where self() cannot be used yet, because shared_from_this needs a
// shared_ptr that already owns the object.
void AlbumViewController::setUp() {
    homeDirName = pf::localized("folder_name_myalbum2");
    todayDirName = pf::localized("folder_name_todayalbum2");
    todoType = ReservedFolderRows::kAlbumScreen;
    homeDirPath = std::string(kHomeFolderPath);
    tabID = std::string(kTabAlbum);
    dataArray = defaultDataArray();
    // The bar is the screen's own and goes with it: its buttons may call the screen directly.
    saveBar_ = std::make_unique<AlbumSaveBar>(AlbumSaveBar::Actions{
        [this] { itemCancelDialogShow(); }, [this] { itemShowMenu(); }, [this] { itemSave(false); },
        [this] { itemComment(); }, [this] { itemSize(); }, [this](bool on) { gpsSwitchChanged(on); },
        [this] { itemMenuCancel(); }});
}

// Valid only while a shared_ptr owns the screen, so it must not be called from a constructor or
// the destructor.
std::shared_ptr<AlbumViewController> AlbumViewController::self() {
    return std::static_pointer_cast<AlbumViewController>(shared_from_this());
}

// ---- the folder screen

void AlbumViewController::loadView() {
    const auto config = commonAppDelegate::config();
    setTitle(config ? config->albumFuncName.get() : pf::localized("button_album"));
    DirectoryBaseViewController::loadView();
    const double width = pf::Screen::main().bounds().size.width;
    std::weak_ptr<AlbumViewController> weak = self();
    // Makes one toolbar button; the image name serves as its accessibility label too. The plain
    // this is used only while building, and the tap handler goes through the weak pointer.
    auto button = [this, weak](const char* image, double x, void (AlbumViewController::*action)()) {
        auto made = std::make_shared<pf::Button>(pf::ButtonType::Custom,
                                                 pf::Rect(x, kToolButtonTop, kToolButtonSide, kToolButtonSide));
        made->setImage(pf::Image::named(image));
        made->setAccessibilityLabel(image);
        made->addTarget(pf::ControlEventTouchUpInside, [weak, action](pf::Control&) {
            if (auto screen = weak.lock()) ((*screen).*action)();
        });
        toolbarBack()->addSubview(made);
        return made;
    };
    // Each button is 36 wide with a gap of 6: on a 320-point screen the camera button spans 278 to
    // 314 and the album button 236 to 272.
    deviceBtn_ = button("btn_camera_enter_sel", width - 42, &AlbumViewController::deviceAction);
    albumBtn_ = button("ic_menu_gallery", width - 84, &AlbumViewController::albumAction);
}

void AlbumViewController::viewWillDisappear(bool animated) {
    // Leaving while the camera waits to come back: it never comes, and nothing covers the window.
    if (isReopening()) {
        cancelReopening();
        removeCameraCover();
    }
    DirectoryBaseViewController::viewWillDisappear(animated);
}

// The album button is the leftmost of the two, so its left edge bounds the whole area. Before
// loadView has made it, the base class answers.
double AlbumViewController::rightButtonsAreaLeft() const {
    return albumBtn_ ? albumBtn_->frame().origin.x : DirectoryBaseViewController::rightButtonsAreaLeft();
}

// Narrows the base class's rule: a row must pass that and also be a picture or a movie.
bool AlbumViewController::filterLongTouch(const fileInformation& row) const {
    return DirectoryBaseViewController::filterLongTouch(row) &&
           (row.fileExt == FileKindIcons::kKindPicture || row.fileExt == FileKindIcons::kKindMovie);
}

// True only for the today album, and only when the user record names an upload folder; without a
// record or with an empty folder it is false.
bool AlbumViewController::isJumpToUploadSetFolder(const fileInformation& folder) const {
    if (fileInformation::textOf(folder.uk) != kTodayAlbum) return false;
    const auto record = userRecord();
    return record && !record->uploadFolderOfAlbum.get().empty();
}

// Receives the answers to this screen's questions and leaves unknown tags to the base class. Index
// 0 is the main button and -1 is Cancel. Cancelling the location question matches neither test, so
// the photo stays in imageToSave_ and the bar stays up.
void AlbumViewController::alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) {
    switch (tag) {
        case kLeaveQuestionTag:
            if (buttonIndex == 0) itemCancel();
            return;
        case kLocationQuestionTag:
            if (buttonIndex == 0) itemSave(false);
            if (buttonIndex == 1) itemSave(true);
            return;
        case kMovieQuestionTag: {
            // Queued (or not) first; the camera goes before a failure is said, so the alert is
            // not dismissed with it, and the new camera waits for the alert.
            const bool failed = buttonIndex == 0 && !saveMovie();
            // Both answers get here, so a cancelled movie also leads to a new camera. The index is
            // tested before saveMovie, which therefore runs only for Save.
            if (sourceType_ == kSourceCamera) closeAndReopenCamera();
            if (failed) {
                AlertView::alertWithTitle(pf::localized("word_save_failed"),
                                          pf::localized("word_save_failed_please_try_again"));
            }
            return;
        }
        default: DirectoryBaseViewController::alertViewTag(tag, buttonIndex, option);
    }
}

// ---- the camera

void AlbumViewController::deviceAction() {
    if (checkDisabled()) return;
    sourceType_ = kSourceCamera;
    if (!pf::ImagePickerController::isSourceTypeAvailable(pf::ImagePickerSourceType::camera)) {
        alertError("word_camera_not_exist");
        return;
    }
    const PhotoStatus access = pf::CaptureDevice::authorizationStatusForVideo();
    // Only a refused or restricted access stops here; an access not yet decided goes on to the
    // picker.
    if (access == PhotoStatus::Restricted || access == PhotoStatus::Denied) {
        AlertView::alertWithMessage(pf::localized("messgae_privacy_camera_setting"));
        return;
    }
    auto picker = std::make_shared<pf::ImagePickerController>();
    picker->setDelegate(self());
    picker->setMediaTypes(pf::ImagePickerController::availableMediaTypesForSourceType(pf::ImagePickerSourceType::camera));
    picker->setSourceType(pf::ImagePickerSourceType::camera);
    picker->setVideoQuality(pf::ImagePickerController::kQualityType640x480);
    picker->setShowsCameraControls(true);
    // Kept because the bar, the menu and the still picture all use this picker's view, and because
    // closing the camera needs it later.
    imagePicker_ = picker;
    presentViewController(picker, true);
}

void AlbumViewController::imagePickerDidFinishPickingMediaWithInfo(pf::ImagePickerController& /*picker*/,
                                                                   const pf::ImagePickerMediaInfo& info) {
    // Remembered beyond this call: the camera opened next starts in the same mode, photo or video.
    mediaType_ = info.mediaType;
    // Whatever is not an image is treated as a movie. Only its file location is kept until the
    // alert is answered.
    if (mediaType_ != pf::ImagePickerController::kMediaTypeImage) {
        tempVideoFilePath_ = info.mediaURL;
        std::weak_ptr<AlbumViewController> weak = self();
        // Builds one handler per button: Save sends 0 and Cancel sends -1 to alertViewTag.
        auto answer = [weak](int64_t index) {
            return [weak, index] {
                if (auto screen = weak.lock()) screen->alertViewTag(kMovieQuestionTag, index, nullptr);
            };
        };
        (void)AlertView::alertWithTitle(pf::localized("title_movie"), pf::localized("message_question_movie_save"),
                                        pf::localized("button_save"), answer(0), pf::localized("alert_cancel"), answer(-1));
        return;
    }
    imageToSave_ = info.originalImage;
    // Title and comment belong to a single photo, so those of the previous one are cleared. The
    // size starts from the stored default, or from index 1 without a record.
    picCommentTitle_.clear();
    picCommentContent_.clear();
    const auto record = userRecord();
    picSizeSelectedIndex_ = record ? record->defaultPicSizeSelectedIndex.load() : 1;
    addSaveImageView();
}

void AlbumViewController::imagePickerDidCancel(pf::ImagePickerController& picker) {
    picker.setDelegate({});
    picker.dismissViewControllerAnimated(true);
    // Dropped last, since this pointer may be what keeps the picker passed in by reference alive.
    imagePicker_.reset();
}

// False when there is no file location or when the hand-over is refused; the caller reports both
// in the same way.
bool AlbumViewController::saveMovie() {
    return tempVideoFilePath_ && PickedMediaUpload::handOverFile(*tempVideoFilePath_, "mov", std::nullopt);
}

// Puts a still of what is on screen over the window, so the change from one camera to the next is
// hidden. It pictures the camera's view, or the root view when no camera is held. An earlier cover
// is removed first, so covers do not pile up and the tag finds the current one.
void AlbumViewController::addSubViewForIOS7Camera() {
    const auto window = commonAppDelegate::window();
    if (!window) return;
    removeCameraCover();
    const auto shown = imagePicker_ ? imagePicker_->view() : window->rootViewController() ? window->rootViewController()->view()
                                                                                          : nullptr;
    const pf::Image still = StorageServiceLogic::imageWithScreenContents(shown.get());
    const pf::Rect frame(0, 0, still.size().width, still.size().height);
    auto cover = std::make_shared<pf::View>(frame);
    cover->setTag(kCameraCoverTag);
    auto picture = std::make_shared<pf::ImageView>(frame);
    picture->setImage(still);
    cover->addSubview(picture);
    window->addSubview(cover);
    // The window holds the cover; the member is only a weak handle for removing it.
    cameraCover_ = cover;
}

// Looks by tag in the window and then through the weak handle, which still works when there is no
// window to search. Calling it without a cover does nothing.
void AlbumViewController::removeCameraCover() {
    if (const auto window = commonAppDelegate::window()) {
        if (auto cover = window->viewWithTag(kCameraCoverTag)) cover->removeFromSuperview();
    }
    if (auto cover = cameraCover_.lock()) cover->removeFromSuperview();
    cameraCover_.reset();
}

// The order matters: the still is taken while the camera's view is there to be pictured, and only
// then do the bar and the camera go, without animation. The new camera is not presented at once
// but from a timer, after the old one has been dismissed.
void AlbumViewController::closeAndReopenCamera() {
    addSubViewForIOS7Camera();
    saveBar_->remove();
    // Moving the pointer out leaves imagePicker_ empty, so nothing else here uses the closed
    // camera before the next one is set.
    if (auto picker = std::move(imagePicker_)) {
        picker->setDelegate({});
        picker->dismissViewControllerAnimated(false);
    }
    // A timer still pending from an earlier call is stopped, otherwise two cameras would be
    // presented.
    cancelReopening();
    std::weak_ptr<AlbumViewController> weak = self();
    reopenTimer_ = pf::Timer::scheduled(kReopenSeconds, false, [weak](pf::Timer&) {
        auto screen = weak.lock();
        if (!screen) return;
        // The fired timer is let go before the camera is presented, so it is no longer held as a
        // pending one.
        screen->reopenTimer_.reset();
        screen->startNewPhotoPicker(screen->mediaType_);
    });
}

void AlbumViewController::cancelReopening() {
    // The move empties the member, so repeated calls are harmless and find nothing to stop.
    if (auto timer = std::move(reopenTimer_)) timer->invalidate();
}

// Presents a picker for the current source without animation and then lifts the cover, so the
// still gives way directly to the new picker. Called by the reopening timer with the media type of
// the last shot.
void AlbumViewController::startNewPhotoPicker(const std::string& mediaType) {
    const auto source = sourceType_ == kSourceLibrary ? pf::ImagePickerSourceType::savedPhotosAlbum
                                                      : pf::ImagePickerSourceType::camera;
    auto picker = std::make_shared<pf::ImagePickerController>();
    picker->setDelegate(self());
    picker->setMediaTypes(pf::ImagePickerController::availableMediaTypesForSourceType(source));
    picker->setSourceType(source);
    picker->setVideoQuality(pf::ImagePickerController::kQualityType640x480);
    // The capture mode applies to the camera only. Any type other than image selects video,
    // including the empty type.
    if (source == pf::ImagePickerSourceType::camera) {
        picker->setCameraCaptureMode(mediaType == pf::ImagePickerController::kMediaTypeImage
                                         ? pf::ImagePickerController::kCaptureModePhoto
                                         : pf::ImagePickerController::kCaptureModeVideo);
    }
    imagePicker_ = picker;
    presentViewController(picker, false);
    removeCameraCover();
}

// ---- the save bar and its menu

void AlbumViewController::addSaveImageView() {
    // The bar lies in the camera's own view, so without a camera there is nowhere to show it.
    if (imagePicker_) saveBar_->show(imagePicker_->view());
}

// Only the confirming button is routed on, as index 0. Cancel has an empty handler, so photo and
// bar stay as they were.
void AlbumViewController::itemCancelDialogShow() {
    std::weak_ptr<AlbumViewController> weak = self();
    (void)AlertView::alertWithTitle(pf::localized("title_exit_not_save"), pf::localized("message_question_exit_not_save"),
                                    pf::localized("button_exit_not_save"),
                                    [weak] {
                                        if (auto screen = weak.lock()) screen->alertViewTag(kLeaveQuestionTag, 0, nullptr);
                                    },
                                    pf::localized("alert_cancel"), {});
}

// Throws the photo away and goes through the same closing and reopening as a save, so the user can
// shoot again.
void AlbumViewController::itemCancel() {
    imageToSave_ = pf::Image();
    closeAndReopenCamera();
}

void AlbumViewController::itemShowMenu() {
    const auto record = userRecord();
    // The menu goes over the camera when there is one, otherwise over the folder screen. Its
    // switch shows defaultRedirectSave, and off without a record.
    saveBar_->showMenu(imagePicker_ ? imagePicker_->view() : view(), record && record->defaultRedirectSave.load());
}

void AlbumViewController::itemMenuCancel() {
    // Releases the location object that gpsSwitchChanged may have made while the menu was open.
    firtstGPSInfo_.reset();
    saveBar_->closeMenu();
}

// Stores the switch at once; itemSave and saveImage read the same setting to decide about the
// location. The first time it is turned on, firstUseGPS is cleared and saved before the location
// object is created, so this step happens once per record.
void AlbumViewController::gpsSwitchChanged(bool on) {
    const auto record = userRecord();
    if (!record) return;
    record->defaultRedirectSave = on;
    saveRecord();
    if (on && record->firstUseGPS.load()) {
        record->firstUseGPS = false;
        saveRecord();
        firtstGPSInfo_ = GpsInfo::createForceStart();
    }
}

// Climbs the chain of presented controllers to the topmost one. If that is a camera, dialogs go
// into its view, because in the root view they would lie underneath it; otherwise the root view is
// used.
std::shared_ptr<pf::View> AlbumViewController::dialogHost() const {
    const auto window = commonAppDelegate::window();
    auto top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    if (top && std::dynamic_pointer_cast<pf::ImagePickerController>(top)) return top->view();
    return commonAppDelegate::rootViewWindow();
}

// Opens with the title and comment already entered for this photo, so the dialog can be reopened
// to change them. The entries come back through plovikdialogButtonTouchUpInside.
void AlbumViewController::itemComment() {
    auto dialog = PicViewCommitDialogIOS7::create();
    dialog->setBackgroundColor(pf::Color::white());
    dialog->setDelegate(self());
    dialog->setTag(kCommentDialogTag);
    dialog->setTitle(pf::localized("button_commit_edit"));
    dialog->setButtonTitles({pf::localized("button_save_space"), pf::localized("alert_cancel")});
    if (!picCommentTitle_.empty()) dialog->titleField()->setText(picCommentTitle_);
    if (!picCommentContent_.empty()) dialog->txtView()->setText(picCommentContent_);
    // Chosen after the stored text has been filled in, so the hint appears only when the comment
    // is empty.
    dialog->commitField()->setPlaceholder(dialog->txtView()->text().empty() ? pf::localized("message_please_input_comment")
                                                                            : std::string());
    dialog->showOver(statusBarOrientation(), dialogHost());
}

void AlbumViewController::itemSize() {
    auto dialog = SingleSelectDialogIOS7::create();
    std::vector<std::string> labels;
    // The order of the labels is the meaning of picSizeSelectedIndex_: the chosen row's index is
    // stored and later passed to jpegQuality.
    for (const auto key : PhotoQuality::kLevelLabels) labels.push_back(pf::localized(std::string(key)));
    dialog->changeDataArrayQV(std::move(labels));
    dialog->setButtonTitles({pf::localized("button_save_space"), pf::localized("alert_cancel")});
    dialog->setDelegate(self());
    dialog->setTag(kSizeDialogTag);
    dialog->setSelectIndex(picSizeSelectedIndex_);
    dialog->setTitle(pf::localized("title_image_quality_setting"));
    dialog->show(statusBarOrientation(), dialogHost());
}

// One handler serves both dialogs, and the tag decides which type the dialog is cast to, so each
// tag must stay with the class it is set on. Button 0 stores the entries; any other button closes
// the dialog and changes nothing.
void AlbumViewController::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    if (dialog.tag() == kSizeDialogTag) {
        if (clickedButtonAtIndex == 0) {
            picSizeSelectedIndex_ = static_cast<SingleSelectDialogIOS7&>(dialog).selectIndex();
            // The size applies to the current photo and also becomes the default for later ones,
            // unlike the comment, which is kept only in memory.
            if (const auto record = userRecord()) record->defaultPicSizeSelectedIndex = picSizeSelectedIndex_;
            saveRecord();
        }
        dialog.close();
    } else if (dialog.tag() == kCommentDialogTag) {
        if (clickedButtonAtIndex == 0) {
            auto& comment = static_cast<PicViewCommitDialogIOS7&>(dialog);
            picCommentTitle_ = comment.titleField()->text();
            picCommentContent_ = comment.txtView()->text();
        }
        dialog.close();
    }
}

// Returns true only when the location request finished without an error. An error and a timeout
// both end in the question with retry (0), save without location (1) and cancel (-1).
bool AlbumViewController::waitForLocation() {
    auto request = GpsInfo::create();
    const double start = pf::Clock::currentTime();
    // The main loop keeps turning, so the location callbacks and the alerts stay live; the wait
    // ends as a failure after its limit.
    while (!request->isFinish() && pf::Clock::currentTime() - start < kLocationWaitLimitSeconds) {
        (void)pf::RunLoop::main()->runSlice(kLocationSliceSeconds);
    }
    if (request->isFinish() && !request->finishError()) return true;
    std::weak_ptr<AlbumViewController> weak = self();
    auto answer = [weak](int64_t index) {
        return [weak, index] {
            if (auto screen = weak.lock()) screen->alertViewTag(kLocationQuestionTag, index, nullptr);
        };
    };
    (void)AlertView::alertWithTitle("", pf::localized("messgae_failed_to_obtain_location_info"),
                                    {pf::localized("button_retry"), pf::localized("button_save_without_update")},
                                    {answer(0), answer(1)}, pf::localized("alert_cancel"), answer(-1));
    // False tells the caller to stop: the answer to the alert starts a fresh itemSave if the user
    // wants one.
    return false;
}

void AlbumViewController::itemSave(bool isForceSave) {
    const auto record = userRecord();
    // Waits for a location only when the save is not forced, the switch is on and the network is
    // reachable; if one of these fails, the photo is saved straight away.
    const bool locate = !isForceSave && record && record->defaultRedirectSave.load() && CurrentNetworkStatus::reachable();
    // Leaves before anything is changed, so photo, comment and camera are still there for a retry.
    if (locate && !waitForLocation()) return;
    // The cover goes up before the encoding, so the still hides the camera during that work;
    // closeAndReopenCamera then replaces it with a fresh one.
    addSubViewForIOS7Camera();
    saveImage(isForceSave);
    closeAndReopenCamera();
}

// An empty result means that no upload folder is known, and saveImage then sends nothing. The
// folder is turned into a file path before the name is joined on, and the whole is turned back
// into a URL path afterwards.
std::string AlbumViewController::nextPhotoPath() {
    const auto settings = commonAppDelegate::settings();
    const std::string folder = settings ? settings->uploadFolderOfAlbum() : std::string();
    if (folder.empty()) return {};
    const std::string name = PhotoFileNames::next() + ".jpg";
    return Path::urlPathFromPath(Path::filePathFromPath(folder) + "/" + name);
}

void AlbumViewController::handOverPhoto(const pf::Bytes& jpeg, const std::string& serverPath) {
    (void)UploadOperations::uploadImage(jpeg, serverPath, pf::Date(pf::Clock::currentTime()), {});
}

// Encodes first, because location and comment are added to the JPEG bytes and not to the image.
// Each of the two steps replaces the bytes only when it succeeds.
void AlbumViewController::saveImage(bool isForceSave) {
    // The photo leaves the member at the start, so a second call finds a null image and returns
    // without a second upload.
    const pf::Image photo = std::move(imageToSave_);
    imageToSave_ = pf::Image();
    if (photo.isNull()) return;
    const std::string serverPath = nextPhotoPath();
    if (serverPath.empty()) return;
    // The quality is worked out from the size of the photo as taken, before scaling and rotating.
    const double quality = PhotoQuality::jpegQuality(photo.size(), picSizeSelectedIndex_);
    pf::Bytes jpeg = CalendarDataManager::scaleAndRotateImage(photo).jpegData(quality);
    if (jpeg.empty()) {
        AlertView::alertWithTitle(pf::localized("word_save_failed"), pf::localized("word_save_failed_please_try_again"));
        return;
    }
    const auto record = userRecord();
    // The same conditions as in itemSave are tested again, so a forced save, or a network lost in
    // the meantime, skips the location.
    if (!isForceSave && record && record->defaultRedirectSave.load() && CurrentNetworkStatus::reachable()) {
        if (auto stamped = GpsInfo::addGPSDataToImage(jpeg)) jpeg = std::move(*stamped);
    }
    if (auto commented = setPhotoComment(jpeg, picCommentTitle_, picCommentContent_)) {
        jpeg = std::move(*commented);
    } else {
        // A comment that cannot be written is reported, but the photo is still handed over without
        // it.
        AlertView::alertWithTitle(pf::localized("word_save_failed"));
    }
    handOverPhoto(jpeg, serverPath);
}

// ---- the photo library

void AlbumViewController::albumAction() {
    if (checkDisabled()) return;
    std::weak_ptr<AlbumViewController> weak = self();
    // The permission answer may come later, so the screen is held weakly and the picker opens only
    // if it still exists.
    PhotoLibraryAccess::whenGranted([weak] {
        if (auto screen = weak.lock()) screen->albumClickStep2();
    });
}

void AlbumViewController::albumClickStep2() {
    sourceType_ = kSourceLibrary;
    if (!pf::PhotoLibrary::shared().isSavedPhotosAlbumAvailable()) {
        alertError("message_album_not_exist");
        return;
    }
    auto picker = VeskImagePickerController::initImagePicker();
    picker->setDelegateVesk(self());
    // Held while the picker is open, so the destructor can detach and dismiss it; both delegate
    // calls below clear it.
    veskImgPickerCtr_ = picker;
    presentViewController(picker, true);
}

void AlbumViewController::veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                                 const pf::Value::Array& info) {
    veskImgPickerCtr_.reset();
    // Has to come before the upload, which is given finishInfo_ and not the array passed in.
    setFinishInfo(info);
    PickedMediaUpload::doUploadTaskInBackground(finishInfo_);
    picker.dismissViewControllerAnimated(true);
}

// Closes the picker without handing anything to the upload.
void AlbumViewController::veskImagePickerControllerDidCancel(VeskImagePickerController& picker) {
    veskImgPickerCtr_.reset();
    picker.dismissViewControllerAnimated(true);
}

}  // namespace qv
