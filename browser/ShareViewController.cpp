/*
 * Supplies the root rows of the file-area screen and its title. The list is put together from the
 * edition's configuration and the server's settings at the moment of the call, and the constructor
 * uses it for the first rows.
 */
#include "browser/ShareViewController.h"

#include "browser/ReservedFolderRows.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "platform/foundation/Localization.h"

namespace qv {

namespace {

// Needs both the edition and the server to allow it. Missing settings on either side count as
// permission, so the folder is left out only on an explicit refusal.
bool offlineFolderOffered(const AppConfig* config) {
    if (config && !config->enableNewOfflineFunction) return false;
    const auto hub = commonAppDelegate::calDataManger();
    return !(hub && hub->storageConfig && hub->storageConfig->disableOffline.load() != 0);
}

}  // namespace

ShareViewController::ShareViewController() {
    homeDirName = pf::localized("folder_name_sharefolder2");
    todoType = ReservedFolderRows::kFileAreaScreen;
    tabID = std::string(kTabFolder);
    // A virtual call in a constructor runs this class's own version, even when a subclass is being
    // made.
    dataArray = defaultDataArray();
}

DirectoryBaseViewController::Rows ShareViewController::defaultDataArray() {
    const auto config = commonAppDelegate::config();
    Rows rows = {ReservedFolderRows::folderRow(ReservedFolderRows::kMyFolder, "folder_name_myfolder2"),
                 ReservedFolderRows::folderRow(ReservedFolderRows::kShareFolder, "folder_name_sharefolder2")};
    // Without a configuration the favourites are shown but My Slides, below, is not.
    if (!config || config->hasShortCut) {
        rows.push_back(ReservedFolderRows::folderRow(ReservedFolderRows::kFvrtFolder, "folder_name_favoritefolder2"));
    }
    if (config && config->isSupportServer2_7()) {
        rows.push_back(ReservedFolderRows::folderRow(ReservedFolderRows::kSlideFolder, "pdfpicker_root_myslide"));
    }
    if (offlineFolderOffered(config.get())) {
        auto offline = ReservedFolderRows::folderRow(ReservedFolderRows::kOfflineFolder, "folder_name_offlinefolder2");
        // Marks the record as offline, which is what shortcut creation reads to tell device rows
        // from server rows.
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
