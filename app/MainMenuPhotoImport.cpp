/*
 * Runs a photo import from the menu command to the upload queue. Sign-in and library access come
 * first, then the picker is presented on the main queue, and its delegate callbacks either start
 * an upload task or just close it. The object must be owned by a shared_ptr, because the access
 * callback and the picker refer to it weakly. Upload tasks run on a private serial queue, which
 * the destructor drains.
 */
#include "app/MainMenuPhotoImport.h"

#include "common/AlertView.h"
#include "media/PhotoLibraryAccess.h"
#include "media/PickedMediaUpload.h"
#include "media/VeskImagePickerController.h"
#include "platform/foundation/Localization.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/NavigationController.h"

#include <vector>

namespace qv {

namespace {


void alertError(const char* messageKey) {
    AlertView::alertWithTitle(pf::localized("title_error"), pf::localized(messageKey));
}

}  // namespace

MainMenuPhotoImport::MainMenuPhotoImport(std::weak_ptr<pf::ViewController> menu, SignInOnDemand signIn)
    : menu_(std::move(menu)), signIn_(std::move(signIn)), uploads_(pf::DispatchQueue::createSerial("photo-upload")) {}

// Blocks until the queued picks are handed over. The tasks hold only their items and not this
// object, so they cannot be what keeps it alive or destroys it.
MainMenuPhotoImport::~MainMenuPhotoImport() { waitForUploadTasks(); }

void MainMenuPhotoImport::importPhoto() {
    // A missing sign-in function counts as a refusal.
    if (!signIn_ || !signIn_()) return;
    std::weak_ptr<MainMenuPhotoImport> weak = weak_from_this();
    // The answer may come after the menu has gone; the weak pointer then lets it pass without
    // opening a picker.
    PhotoLibraryAccess::whenGranted([weak] {
        if (auto self = weak.lock()) self->albumClickStep2();
    });
}

void MainMenuPhotoImport::alertAlbumMissing() { alertError("message_album_not_exist"); }

void MainMenuPhotoImport::albumClickStep2() {
    if (!pf::PhotoLibrary::shared().isSavedPhotosAlbumAvailable()) {
        alertAlbumMissing();
        return;
    }
    auto picker = VeskImagePickerController::initImagePicker();
    picker->setDelegateVesk(weak_from_this());
    veskImgPickerCtr_ = picker;
    std::weak_ptr<pf::ViewController> menu = menu_;
    // The task owns the picker until it is presented, while the menu is looked up only when the
    // task runs. With the menu or its navigation controller gone, nothing is presented.
    pf::DispatchQueue::main()->async([menu, picker] {
        auto screen = menu.lock();
        auto navigation = screen ? screen->navigationController() : nullptr;
        if (navigation) navigation->presentViewController(picker, true);
    });
}

void MainMenuPhotoImport::veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                                 const pf::Value::Array& info) {
    veskImgPickerCtr_.reset();
    finishInfo_ = info;  // values are copied whole: the thread's list is its own
    startUploadTask(finishInfo_);
    auto closing = std::static_pointer_cast<VeskImagePickerController>(picker.shared_from_this());
    // Dismissal waits for a later main queue task, so this callback has returned to the picker by
    // then; `closing` keeps the picker alive until that task has run.
    pf::DispatchQueue::main()->async([closing] { closing->dismissViewControllerAnimated(true); });
}

void MainMenuPhotoImport::veskImagePickerControllerDidCancel(VeskImagePickerController& picker) {
    veskImgPickerCtr_.reset();
    picker.dismissViewControllerAnimated(true);
}

void MainMenuPhotoImport::dismissPicker() {
    // Moving the pointer out empties the member first, so a second call returns at once. The
    // delegate is cleared before dismissal so that the closing picker cannot call back here.
    auto picker = std::move(veskImgPickerCtr_);
    if (!picker) return;
    picker->setDelegateVesk({});
    picker->dismissViewControllerAnimated(true);
}

void MainMenuPhotoImport::startUploadTask(std::vector<pf::Value> items) {
    uploads_->async([items = std::move(items)] { doUploadTask(items); });
}

void MainMenuPhotoImport::doUploadTask(const std::vector<pf::Value>& finishInfo) {
    PickedMediaUpload::doUploadTask(finishInfo);
}

// Must not be called from a task of this queue: a sync onto the serial queue it runs on would wait
// for itself.
void MainMenuPhotoImport::waitForUploadTasks() {
    // The queue runs its tasks in order: an empty one ends after every earlier pick.
    uploads_->sync([] {});
}

}  // namespace qv
