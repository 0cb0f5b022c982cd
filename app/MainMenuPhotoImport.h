#pragma once
// The main menu's photo import: the command "button_loadImage" signs in when needed, checks
// the photo library's access, opens the multi-select photo picker over the menu and hands
// every picked photo and video to the persisted upload queue, into the user's album upload
// folder (today's date folder under the photo folder when none is set):
//
//   importPhoto → sign-in on demand → access: denied → alert
//                                            not asked → question → granted: open / else alert
//                                            granted → open picker (no album → alert)
//   picker done   → results kept, one upload thread for this pick, picker dismissed
//   picker cancel → picker dismissed
//
// Each item is handed over by PickedMediaUpload: a time-form name, "yyyyMMddHHmmss_SSS" with
// "jpg" for a photo and "mov" for a movie, unique in the process, so no import replaces another.
// Main thread only, but doUploadTask, which runs on the import's serial queue (one task per
// finished pick, in order; the dispatch queues' end at exit waits for it).

#include "media/PickedMediaUpload.h"
#include "screens/VeskImagePickerControllerDelegate.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <vector>

namespace pf {
class DispatchQueue;
class ViewController;
}  // namespace pf

namespace qv {

class VeskImagePickerController;

class MainMenuPhotoImport : public VeskImagePickerControllerDelegate,
                            public std::enable_shared_from_this<MainMenuPhotoImport> {
public:
    // The upload type of a photo or movie chosen in the picker.
    static constexpr int64_t kPickerUploadType = PickedMediaUpload::kFileUploadType;

    // The menu's sign-in on demand, without the overlay: true when signed in afterwards; a
    // failed sign-in has shown its alert.
    using SignInOnDemand = std::function<bool()>;

    // `menu` presents the picker through its navigation controller; it outlives nothing here.
    MainMenuPhotoImport(std::weak_ptr<pf::ViewController> menu, SignInOnDemand signIn);
    ~MainMenuPhotoImport() override;

    // The command.
    void importPhoto();
    // Opens the picker, or says there is no album.
    void albumClickStep2();

    void veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                const pf::Value::Array& info) override;
    void veskImagePickerControllerDidCancel(VeskImagePickerController& picker) override;

    // Hands each picked item of `finishInfo` to the upload queue. Any thread.
    static void doUploadTask(const std::vector<pf::Value>& finishInfo);

    // The menu goes: a picker still open loses its delegate and is dismissed.
    void dismissPicker();

    // The picker while it is open.
    const std::shared_ptr<VeskImagePickerController>& veskImgPickerCtr() const { return veskImgPickerCtr_; }
    // The results of the last pick.
    const std::vector<pf::Value>& finishInfo() const { return finishInfo_; }
    // Waits until every pick finished so far has handed its items over.
    void waitForUploadTasks();

private:
    void alertAlbumMissing();
    void startUploadTask(std::vector<pf::Value> items);

    std::weak_ptr<pf::ViewController> menu_;
    SignInOnDemand signIn_;
    std::shared_ptr<VeskImagePickerController> veskImgPickerCtr_;
    std::vector<pf::Value> finishInfo_;
    const std::shared_ptr<pf::DispatchQueue> uploads_;
};

}  // namespace qv
