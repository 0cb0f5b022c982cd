#include "media/MediaConnections.h"

#include "media/AlbumViewController.h"
#include "media/PicViewController.h"
#include "media/QVAVPlayerViewController.h"
#include "media/VeskImagePickerController.h"
#include "media/sonvikViewController.h"
#include "screens/ScreenRegistry.h"

#include <memory>

namespace qv {

void MediaConnections::install() {
    ScreenRegistry::installPhotoPicker([](int64_t maxCount, std::weak_ptr<VeskImagePickerControllerDelegate> delegate,
                                          ScreenRegistry::PhotoPickMode mode) {
        const bool firstTap = mode == ScreenRegistry::PhotoPickMode::firstTapFinishes;
        auto picker = firstTap ? VeskImagePickerController::initImagePicker()
                               : VeskImagePickerController::initImagePicker2(maxCount);
        if (firstTap) picker->setMaxSelectedCount(1);
        picker->setDelegateVesk(std::move(delegate));
        return std::static_pointer_cast<pf::ViewController>(picker);
    });
    ScreenRegistry::installDateFolder(DateFolderKind::album, [](const std::shared_ptr<fileInformation>& folder) {
        auto screen = std::make_shared<AlbumViewController>();
        std::weak_ptr<AlbumViewController> weak = screen;
        return DateFolderJump{screen, [weak, folder] {
                                  if (auto album = weak.lock()) album->accessFolderList(folder);
                              }};
    });
    ScreenRegistry::installViewer(ViewerKind::picture, [](const ViewerRequest& request) {
        auto screen = std::make_shared<PicViewController>();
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
