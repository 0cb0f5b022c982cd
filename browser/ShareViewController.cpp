#include "browser/ShareViewController.h"

#include "browser/FolderSpecialRows.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "platform/foundation/Localization.h"

namespace qv {

namespace {

bool offlineFolderOffered(const AppConfig* config) {
    if (config && !config->enableNewOfflineFunction) return false;
    const auto hub = commonAppDelegate::calDataManger();
    return !(hub && hub->storageConfig && hub->storageConfig->disableOffline.load() != 0);
}

}  // namespace

ShareViewController::ShareViewController() {
    homeDirName = pf::localized("folder_name_sharefolder2");
    todoType = FolderSpecialRows::kFileAreaScreen;
    tabID = std::string(kTabFolder);
    dataArray = defaultDataArray();
}

DirectoryBaseViewController::Rows ShareViewController::defaultDataArray() {
    const auto config = commonAppDelegate::config();
    Rows rows = {FolderSpecialRows::folderRow(FolderSpecialRows::kMyFolder, "folder_name_myfolder2"),
                 FolderSpecialRows::folderRow(FolderSpecialRows::kShareFolder, "folder_name_sharefolder2")};
    if (!config || config->hasShortCut) {
        rows.push_back(FolderSpecialRows::folderRow(FolderSpecialRows::kFvrtFolder, "folder_name_favoritefolder2"));
    }
    if (config && config->isSupportServer2_7()) {
        rows.push_back(FolderSpecialRows::folderRow(FolderSpecialRows::kSlideFolder, "pdfpicker_root_myslide"));
    }
    if (offlineFolderOffered(config.get())) {
        auto offline = FolderSpecialRows::folderRow(FolderSpecialRows::kOfflineFolder, "folder_name_offlinefolder2");
        offline->isOffLineMode = true;
        rows.push_back(offline);
    }
    return rows;
}

void ShareViewController::loadView() {
    const auto config = commonAppDelegate::config();
    setTitle(config ? config->shareViewTitle.get() : pf::localized("word_share_folder_list"));
    DirectoryBaseViewController::loadView();
    addSearch();
}

}  // namespace qv
