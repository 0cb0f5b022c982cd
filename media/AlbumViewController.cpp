#include "media/AlbumViewController.h"

#include "browser/ReservedFolderRows.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "storage/FileKindIcons.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kToolButtonSide = 36;
constexpr double kToolButtonTop = 4;

}  // namespace

AlbumViewController::AlbumViewController() { setUp(); }

AlbumViewController::AlbumViewController(const std::optional<std::string>& index) {
    if (index && !index->empty() && *index != "-1") {
        std::string path = *index;
        std::replace(path.begin(), path.end(), '_', '/');
        jumpPath = path;
        setRequestFolderPath(std::string(kHomeFolderPath) + "/" + path);
    }
    setUp();
}

void AlbumViewController::setUp() {
    homeDirName = pf::localized("folder_name_myalbum2");
    todayDirName = pf::localized("folder_name_todayalbum2");
    todoType = ReservedFolderRows::kAlbumScreen;
    homeDirPath = std::string(kHomeFolderPath);
    tabID = std::string(kTabAlbum);
    dataArray = defaultDataArray();
}

void AlbumViewController::loadView() {
    const auto config = commonAppDelegate::config();
    setTitle(config ? config->albumFuncName.get() : pf::localized("button_album"));
    DirectoryBaseViewController::loadView();
    const double width = pf::Screen::main().bounds().size.width;
    auto button = [this](const char* image, double x) {
        auto made = std::make_shared<pf::Button>(pf::ButtonType::Custom,
                                                 pf::Rect(x, kToolButtonTop, kToolButtonSide, kToolButtonSide));
        made->setImage(pf::Image::named(image));
        made->setAccessibilityLabel(image);
        toolbarBack()->addSubview(made);
        return made;
    };
    deviceBtn_ = button("btn_camera_enter_sel", width - 42);
    albumBtn_ = button("ic_menu_gallery", width - 84);
}

double AlbumViewController::rightButtonsAreaLeft() const {
    return albumBtn_ ? albumBtn_->frame().origin.x : DirectoryBaseViewController::rightButtonsAreaLeft();
}

bool AlbumViewController::filterLongTouch(const fileInformation& row) const {
    return DirectoryBaseViewController::filterLongTouch(row) &&
           (row.fileExt == FileKindIcons::kKindPicture || row.fileExt == FileKindIcons::kKindMovie);
}

bool AlbumViewController::isJumpToUploadSetFolder(const fileInformation& folder) const {
    if (fileInformation::textOf(folder.uk) != kTodayAlbum) return false;
    const auto record = commonAppDelegate::configDefine();
    return record && !record->uploadFolderOfAlbum.get().empty();
}

}  // namespace qv
