#include "media/MediaConnections.h"

#include "media/AlbumViewController.h"
#include "media/PicViewController.h"
#include "media/QVAVPlayerViewController.h"
#include "media/SinglePhotoPick.h"
#include "media/sonvikViewController.h"
#include "screens/ScreenRegistry.h"

#include <memory>

namespace qv {

void MediaConnections::install() {
    ScreenRegistry::installSinglePhotoPicker(&SinglePhotoPick::makePicker);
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
