#pragma once
// The album: the folder screen of the user's photo folder "/FOLDER/Photos" (today's date
// folder, the folder itself, the upload queue), with a camera and a photo-library button in its
// bottom tool bar. The main menu and the cube push it; the calendar opens a day's folder on it
// through the date-folder jump (MediaConnections).
//
// The camera is a shooting loop:
//
//   camera ─ photo ─▶ save bar ─ Save ─▶ [location wait] ─▶ photo queued ─▶ reopening
//          │                  ├ Cancel ─▶ question 2202 ─ leave ─────────▶ reopening
//          │                  └ menu: title and comment (2203), size (2204), location switch
//          ├ movie ─▶ question 2 ─ save (queued) / cancel ───────────────▶ reopening
//          └ its cancel ─▶ the folder again
//   reopening: a still of the camera covers the window (tag 200001), the camera goes, and 2.0 s
//   later a new one comes in the mode of the last result and the cover goes. Leaving or
//   destroying the screen meanwhile cancels the reopening and removes the cover.
//
// A saved photo is drawn upright, encoded once at its level's quality (PhotoQuality), stamped
// with the kept location fix when the switch is on and the network reachable, given its title
// and comment without re-encoding, and queued for the album's upload folder under a time-form
// name; a title and comment that cannot be written leave the photo without them and say
// "word_save_failed". Camera movies and picked items go up as files (PickedMediaUpload).
//
// Main thread only; the picked items are handed over on PickedMediaUpload's serial queue.

#include "browser/DirectoryBaseViewController.h"
#include "common/PlovikAlertViewDelegate.h"
#include "screens/VeskImagePickerControllerDelegate.h"
#include "platform/graphics/Image.h"
#include "platform/photos/ImagePickerController.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class Timer;
}  // namespace pf

namespace qv {

class AlbumSaveBar;
class GpsInfo;
class VeskImagePickerController;

class AlbumViewController : public DirectoryBaseViewController,
                            public pf::ImagePickerControllerDelegate,
                            public VeskImagePickerControllerDelegate,
                            public PlovikAlertViewDelegate {
public:
    static constexpr std::string_view kHomeFolderPath = "/FOLDER/Photos";
    static constexpr std::string_view kTabAlbum = "TABID_ALBUM";
    static constexpr std::string_view kTodayAlbum = "UK_TODAYALBUM";

    static constexpr int64_t kMovieQuestionTag = 2;
    static constexpr int64_t kLeaveQuestionTag = 2202;
    static constexpr int64_t kCommentDialogTag = 2203;
    static constexpr int64_t kSizeDialogTag = 2204;
    static constexpr int64_t kLocationQuestionTag = 2205;
    static constexpr int64_t kCameraCoverTag = 200001;
    static constexpr double kReopenSeconds = 2.0;
    static constexpr double kLocationSliceSeconds = 0.05;
    static constexpr double kLocationWaitLimitSeconds = 30;
    static constexpr int64_t kSourceCamera = 1;
    static constexpr int64_t kSourceLibrary = 2;

    // initWithNibName:bundle: — at the root list.
    AlbumViewController();
    // initWithIndex: — opened at a date folder "yyyy_MM_dd" (nothing, "" or "-1": the root list).
    explicit AlbumViewController(const std::optional<std::string>& index);
    ~AlbumViewController() override;

    // ---- the folder screen
    void loadView() override;
    void viewWillDisappear(bool animated) override;
    double rightButtonsAreaLeft() const override;
    // A long press opens the file menu on pictures and movies only (and on folders, by the base).
    bool filterLongTouch(const fileInformation& row) const override;
    // The today row shows the chosen upload folder on a screen of its own when one is set.
    bool isJumpToUploadSetFolder(const fileInformation& folder) const override;
    std::optional<std::string> getCurrentBaseUrl() const override { return std::string("Album"); }
    void alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) override;
    static constexpr double getBottomBarHeight() { return 72; }

    // ---- the camera
    void deviceAction();
    void imagePickerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                  const pf::ImagePickerMediaInfo& info) override;
    void imagePickerDidCancel(pf::ImagePickerController& picker) override;
    void startNewPhotoPicker(const std::string& mediaType);
    void addSubViewForIOS7Camera();

    // ---- the save bar and its menu
    void addSaveImageView();
    void itemCancelDialogShow();
    void itemCancel();
    void itemShowMenu();
    void itemMenuCancel();
    void gpsSwitchChanged(bool on);
    void itemComment();
    void itemSize();
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;
    void itemSave(bool isForceSave = false);
    // Makes the photo in hand and queues its upload.
    void saveImage(bool isForceSave = false);
    // Where a photo saved now goes: a new time-form name in the album's upload folder on the
    // server; "" when there is no folder (no one signed in).
    static std::string nextPhotoPath();
    // Queues the finished photo's JPEG for that path (dated now), as a save hands it over.
    static void handOverPhoto(const pf::Bytes& jpeg, const std::string& serverPath);

    // ---- the photo library
    void albumAction();
    void albumClickStep2();
    void veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                const pf::Value::Array& info) override;
    void veskImagePickerControllerDidCancel(VeskImagePickerController& picker) override;

    // ---- state
    const std::shared_ptr<pf::Button>& deviceBtn() const { return deviceBtn_; }
    const std::shared_ptr<pf::Button>& albumBtn() const { return albumBtn_; }
    const std::shared_ptr<pf::ImagePickerController>& imagePicker() const { return imagePicker_; }
    const std::shared_ptr<VeskImagePickerController>& veskImgPickerCtr() const { return veskImgPickerCtr_; }
    const std::vector<pf::Value>& finishInfo() const { return finishInfo_; }
    void setFinishInfo(const pf::Value::Array& info) { finishInfo_ = info; }
    const pf::Image& imageToSave() const { return imageToSave_; }
    const std::string& mediaType() const { return mediaType_; }
    const std::optional<std::string>& tempVideoFilePath() const { return tempVideoFilePath_; }
    const std::string& picCommentTitle() const { return picCommentTitle_; }
    const std::string& picCommentContent() const { return picCommentContent_; }
    int64_t picSizeSelectedIndex() const { return picSizeSelectedIndex_; }
    int64_t sourceType() const { return sourceType_; }
    const std::shared_ptr<GpsInfo>& firtstGPSInfo() const { return firtstGPSInfo_; }
    AlbumSaveBar& saveBar() { return *saveBar_; }
    bool isReopening() const { return reopenTimer_ != nullptr; }

private:
    void setUp();
    std::shared_ptr<AlbumViewController> self();
    // The location wait of a save: true when the save goes on.
    bool waitForLocation();
    // Cover laid, camera dismissed without animation, a new one 2.0 s later.
    void closeAndReopenCamera();
    void cancelReopening();
    void removeCameraCover();
    // The movie just taken queued as a file; false when it has no file.
    bool saveMovie();
    // Where dialogs over the camera (or the screen) are shown.
    std::shared_ptr<pf::View> dialogHost() const;

    std::shared_ptr<pf::Button> deviceBtn_;
    std::shared_ptr<pf::Button> albumBtn_;
    pf::Image imageToSave_;
    std::optional<std::string> tempVideoFilePath_;
    std::string mediaType_;
    std::vector<pf::Value> finishInfo_;
    std::string picCommentTitle_;
    std::string picCommentContent_;
    int64_t sourceType_ = 0;
    std::shared_ptr<pf::ImagePickerController> imagePicker_;
    std::unique_ptr<AlbumSaveBar> saveBar_;
    int64_t picSizeSelectedIndex_ = 1;
    std::shared_ptr<VeskImagePickerController> veskImgPickerCtr_;
    std::shared_ptr<GpsInfo> firtstGPSInfo_;
    std::shared_ptr<pf::Timer> reopenTimer_;
    std::weak_ptr<pf::View> cameraCover_;
};

}  // namespace qv
