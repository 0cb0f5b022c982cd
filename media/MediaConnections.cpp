/*
 * Registers factories with ScreenRegistry, so that code asking for a picker, a date folder or a
 * viewer gets a screen without including the media classes. Each factory makes a new screen per
 * call and sets it up from the request before returning it. Nothing is kept here between calls. A
 * date folder comes back as a screen plus a second step that opens the folder, for the caller to
 * run later.
 */
#include "media/MediaConnections.h"

#include "media/AlbumViewController.h"
#include "media/PicViewController.h"
#include "media/QVAVPlayerViewController.h"
#include "media/RecorderViewController.h"
#include "media/VeskImagePickerController.h"
#include "media/sonvikViewController.h"
#include "screens/ScreenRegistry.h"

#include <memory>

namespace qv {

namespace {

// A new folder screen of the kind pushed, then opened at the date folder.
template <class FolderScreen>
DateFolderJump jumpTo(const std::shared_ptr<fileInformation>& folder) {
    auto screen = std::make_shared<FolderScreen>();
    // The step that opens the folder holds the screen weakly: keeping the step does not keep the
    // screen alive, and running it after the screen is gone does nothing.
    std::weak_ptr<FolderScreen> weak = screen;
    return DateFolderJump{screen, [weak, folder] {
                              if (auto opened = weak.lock()) opened->accessFolderList(folder);
                          }};
}

}  // namespace

void MediaConnections::install() {
    ScreenRegistry::installPhotoPicker([](int64_t maxCount, std::weak_ptr<VeskImagePickerControllerDelegate> delegate,
                                          ScreenRegistry::PhotoPickMode mode) {
        const bool firstTap = mode == ScreenRegistry::PhotoPickMode::firstTapFinishes;
        auto picker = firstTap ? VeskImagePickerController::initImagePicker()
                               : VeskImagePickerController::initImagePicker2(maxCount);
        // With firstTapFinishes the caller's maxCount is not used; the limit is one whatever was
        // passed.
        if (firstTap) picker->setMaxSelectedCount(1);
        picker->setDelegateVesk(std::move(delegate));
        return std::static_pointer_cast<pf::ViewController>(picker);
    });
    ScreenRegistry::installDateFolder(DateFolderKind::album, &jumpTo<AlbumViewController>);
    ScreenRegistry::installDateFolder(DateFolderKind::recorder, &jumpTo<RecorderViewController>);
    ScreenRegistry::installViewer(ViewerKind::picture, [](const ViewerRequest& request) {
        auto screen = std::make_shared<PicViewController>();
        // The index goes in before loadImage(), which compares the list entry at that index with
        // the record and falls back to a list of that one record when they differ.
        screen->setPicIndex(request.pictureIndex);
        screen->loadImage(request.record);
        return screen;
    });
    ScreenRegistry::installViewer(ViewerKind::recording, [](const ViewerRequest& request) {
        return std::make_shared<sonvikViewController>(request.displayName, request.localPath.value_or(""),
                                                      request.isOffline);
    });
    ScreenRegistry::installViewer(ViewerKind::moviePlayer, [](const ViewerRequest& request) {
        auto screen = std::make_shared<QVAVPlayerViewController>();
        screen->setIsOffline(request.isOffline);
        screen->setPlayer(request.player);
        return screen;
    });
}

}  // namespace qv
