/*
 * Creates, opens and deletes shortcut files. Creation turns the selected row into a link record,
 * its XML and a file name, then writes these to the offline store or uploads them from memory,
 * depending on the kind of link. When the name is taken the user is asked before anything is
 * replaced. Opening turns the link's path back into a folder record and hands it to the screen.
 * Changes to offline shortcuts are followed by a rebuild of the favourites held by the offline
 * engine.
 */
#include "browser/ShortcutCreation.h"

#include "browser/DirectoryBaseViewController.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "storage/files/FvrtFileInfo.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"

#include <algorithm>
#include <string_view>

namespace qv {

namespace {

constexpr int64_t kShortcutUploadType = 7;
constexpr int64_t kUploadTooLarge = 10;  // kept: no road of the upload answers it now
constexpr std::string_view kFolderOpenMark = "isFvrtFolderOpen";
constexpr std::string_view kShareFolderPrefix = "/SHAREFOLDER/";

// Does nothing when the hub or its offline engine is absent.
void rebuildOfflineFavourites() {
    const auto hub = commonAppDelegate::calDataManger();
    if (const auto engine = hub ? hub->offlineThread.get() : nullptr) engine->refreshFvrtFolderInfos();
}

// The folder part of a file's full path: "/a/b/report.pdf" ─▶ "/a/b"; a file at the top ─▶ "".
std::string folderOfFullPath(const std::string& fullPath) {
    const size_t slash = fullPath.rfind('/');
    return slash == std::string::npos ? std::string() : fullPath.substr(0, slash);
}

void askReplace(std::function<void()> yes, std::function<void()> no) {
    AlertView::alertWithTitle(pf::localized("message_question_update_for_same_folder_name"), "",
                              pf::localized("alert_yes"), std::move(yes), pf::localized("alert_no"), std::move(no));
}

void addOfflineShortcut(const std::string& name, const pf::Bytes& data) {
    // The first write is not forced, so a file with the same name is reported as existing and the
    // user can be asked.
    switch (ShortcutCreation::createOfflineFvrtFile(name, data, false)) {
    case OfflineShortcutStore::Write::written: rebuildOfflineFavourites(); return;
    case OfflineShortcutStore::Write::exists:
        // The answer comes after this function has returned, so the handler keeps its own copies
        // of the name and the data.
        askReplace(
            [name, data] {
                // A forced write can still fail; the error is shown then, and the favourites are
                // rebuilt in either case.
                if (ShortcutCreation::createOfflineFvrtFile(name, data, true) == OfflineShortcutStore::Write::failed) {
                    AlertView::alertWithTitle(pf::localized("title_error"));
                }
                rebuildOfflineFavourites();
            },
            rebuildOfflineFavourites);
        return;
    case OfflineShortcutStore::Write::failed: AlertView::alertWithTitle(pf::localized("title_error")); return;
    }
}

// Makes one upload from memory. The target folder is asked for on each call, so a retry picks up a
// folder setting that was changed in between.
int64_t uploadShortcut(const std::string& name, const pf::Bytes& data, bool replace) {
    const auto settings = commonAppDelegate::settings();
    const std::string folder = settings ? settings->uploadFolderOfFvrt() : std::string(Settings::kDefaultFavoriteFolder);
    // Set on each attempt, to false as well, so that a replacement agreed to earlier does not
    // carry over to a plain upload.
    if (const auto config = commonAppDelegate::config()) config->isForceUploadFvrt = replace;
    UploadCommandBuilder::MemoryUpload upload;
    upload.data = data;
    // The name is joined on first and the whole path converted afterwards, so folder and name get
    // the same treatment.
    upload.datePath = Path::urlPathFromPath(Path::filePathFromPath(folder) + "/" + name);
    upload.urlPath = upload.datePath;
    upload.uploadType = kShortcutUploadType;
    upload.displayName = name;
    upload.newFlag = true;
    return StorageServiceLogic::uploadFile(upload);
}

// One attempt, and the one retry into the default folder after a 22.
void addServerShortcut(DirectoryBaseViewController& screen, const std::string& name, const pf::Bytes& data,
                       bool replace, bool retried) {
    const int64_t result = uploadShortcut(name, data, replace);
    // The replace question can outlive the screen, so its handler must not keep a strong or raw
    // pointer to it.
    const auto weak = std::weak_ptr(std::static_pointer_cast<DirectoryBaseViewController>(screen.shared_from_this()));
    switch (result) {
    case ResultCode::kSuccess: screen.refreshCurrentDir(); return;
    case ResultCode::kConflict:
        askReplace(
            [weak] {
                // Yes sends just the tag and index 0 to the screen; the name and data prepared
                // here are not passed along. No changes nothing.
                if (const auto shown = weak.lock()) shown->alertViewTag(ShortcutCreation::kReplaceShortcutTag, 0, nullptr);
            },
            {});
        return;
    case kUploadTooLarge: AlertView::alertWithTitle(pf::localized("message_upload_failed_maxsize2")); return;
    case ResultCode::kGone:
        // Limits the recursion to one step: the first call comes with false, the retry with true,
        // and a second such result ends in the message.
        if (retried) {
            AlertView::alertWithTitle(pf::localized("message_sharefolder_gone"));
            return;
        }
        if (const auto record = commonAppDelegate::configDefine()) {
            // The stored folder must be cleared before the retry, since the upload asks the
            // settings for the folder again. The result of saving is ignored, and the retry goes
            // ahead either way.
            record->uploadFolderOfFvrt.set("");
            (void)record->save();
        }
        addServerShortcut(screen, name, data, replace, true);
        return;
    case ResultCode::kIsCopySource: AlertView::alertWithTitle(pf::localized("FileCopySourceErrorMessage")); return;
    case ResultCode::kIsCopyDestination: AlertView::alertWithTitle(pf::localized("FileCopyDestErrorMessage")); return;
    case ResultCode::kInvalidArgument: AlertView::alertWithTitle(pf::localized("message_error_bad_requst_400")); return;
    case ResultCode::kRefusedWithoutCode: AlertView::alertWithTitle(pf::localized("message_network_error_ex_css")); return;
    // Other results end the attempt without a message from here.
    default: return;
    }
}

std::shared_ptr<fileInformation> folderRecord(const std::string& key, const std::string& name) {
    auto folder = std::make_shared<fileInformation>();
    folder->fileExt = StorageServiceLogic::kKindFolder;
    folder->fileType = 1;
    folder->uk = key;
    folder->displayName = name;
    return folder;
}

// The read-only marks of the Share Folder's top folders, renewed from a fresh listing.
void renewShareFolderMarks() {
    const auto root = folderRecord("UK_SHAREFOLDER", pf::localized("folder_name_sharefolder2"));
    FileInfoList tops;
    commonAppDelegate::showActivitorWithCancelButton();
    const int64_t result = StorageServiceLogic::getFolderInfo(root.get(), tops);
    // Taken down before the result is looked at, so a failed listing does not leave the overlay
    // up.
    commonAppDelegate::hideActivitor();
    const auto settings = commonAppDelegate::settings();
    // After a failed listing, or without settings, the marks stay as they were.
    if (result != ResultCode::kSuccess || !settings) return;
    for (const auto& top : tops) settings->processReadOnlyOfFileInfo(*top, true);
}

}  // namespace

FvrtFileInfo ShortcutCreation::shortcutOf(const fileInformation& row) {
    FvrtFileInfo shortcut;
    // The row's type is subtracted from the constant: a folder, with type 1, gets the code just
    // below the file constant of its side, and a type of 0 gives the constant itself.
    shortcut.linkType = (row.isOffLineMode ? FvrtFileInfo::kOfflineFile : FvrtFileInfo::kServerFile) -
                        static_cast<int64_t>(row.fileType);
    const std::string& key = fileInformation::textOf(row.uk);
    if (shortcut.isFileLink()) {
        // The link names the folder that holds the file. The key "/FILE/a/b/report.pdf" with the
        // full path "/a/b/report.pdf" gives "/FOLDER/a/b", and a file at the top gives just
        // "/FOLDER". A key in neither file space sets no path here.
        const std::string folder = folderOfFullPath(fileInformation::textOf(row.fullPath));
        if (key.starts_with("/FILE/")) shortcut.linkFullPath = "/FOLDER" + folder;
        if (key.starts_with("/SHAREFILE/")) shortcut.linkFullPath = "/SHAREFOLDER" + folder;
        shortcut.uk = key;
    } else {
        // A folder link needs only its own path; the key is stored for file links alone.
        shortcut.linkFullPath = Path::pathFromUk(key);
    }
    return shortcut;
}

std::string ShortcutCreation::fileNameOf(const fileInformation& row) {
    const std::string& name = fileInformation::textOf(row.displayName);
    // The localised pattern is applied to the whole name, and the file's extension is then added
    // again before ".fvrt", so the target's type can be read from the shortcut's name. A file
    // called "notes" ends in ".unknown.fvrt", a folder in ".folder.fvrt".
    const std::string base = pf::format(pf::localized("custom_shortcut_name"), name);
    if (row.isFolder()) return base + ".folder.fvrt";
    const std::string extension = Path::pathExtension(name);
    return base + "." + (extension.empty() ? std::string("unknown") : extension) + ".fvrt";
}

void ShortcutCreation::addShortCutFile(DirectoryBaseViewController& screen, bool replace) {
    const auto row = screen.currentSelectedFileInfo;
    if (!row) return;
    // An offline row passes without a network, because its shortcut is written to the device and
    // not uploaded.
    if (!CurrentNetworkStatus::reachable() && !row->isOffLineMode) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return;
    }
    const FvrtFileInfo shortcut = shortcutOf(*row);
    const pf::Bytes data = shortcut.createXMLDataFromSelf2();
    const std::string name = fileNameOf(*row);
    // The offline branch does not use the replace argument; it puts its own question when the name
    // is taken.
    if (shortcut.isOfflineLink()) {
        addOfflineShortcut(name, data);
        return;
    }
    addServerShortcut(screen, name, data, replace, false);
}

OfflineShortcutStore::Write ShortcutCreation::createOfflineFvrtFile(const std::optional<std::string>& name,
                                                                    const std::optional<pf::Bytes>& data, bool force) {
    return OfflineShortcutStore::write(name, data, force);
}

void ShortcutCreation::fvrtFileOpen(DirectoryBaseViewController& screen, const FvrtFileInfo& shortcut) {
    // The text after the last slash becomes the folder's shown name: "/SHAREFOLDER/a/b" opens as
    // "b". A path without a slash opens nothing.
    const size_t slash = shortcut.linkFullPath.rfind('/');
    if (slash == std::string::npos) return;
    const auto folder = folderRecord(shortcut.linkFullPath, shortcut.linkFullPath.substr(slash + 1));
    folder->addOptionValue("1", std::string(kFolderOpenMark));
    if (shortcut.isOfflineLink()) {
        // The offline copy's folder must lie inside the offline store.
        if (!Path::getOffLineLocalPath(shortcut.linkFullPath)) {
            AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_unknown_shortcut"));
            return;
        }
        // Offline folders are opened from here, before the read-only handling that server folders
        // go through.
        folder->isOffLineMode = true;
        screen.accessFolderList(folder);
        return;
    }
    // The prefix ends in a slash, so only folders below the Share Folder cause this extra listing,
    // not its root. The marks are renewed before the folder itself is processed.
    if (shortcut.linkFullPath.starts_with(kShareFolderPrefix)) renewShareFolderMarks();
    if (const auto settings = commonAppDelegate::settings()) settings->processReadOnlyOfFileInfo(*folder, false);
    screen.accessFolderList(folder);
}

// False means that the row is not an offline shortcut and nothing was touched, so the caller can
// delete it another way. True means it was handled here, whatever the removal of the file
// returned.
bool ShortcutCreation::deleteOfflineShortcut(DirectoryBaseViewController& screen,
                                             const std::shared_ptr<fileInformation>& row) {
    if (!row || !row->isOffLineMode || row->fileExt != fileInformation::kFileExtShortCut) return false;
    (void)OfflineShortcutStore::remove(fileInformation::textOf(row->fullPath));
    rebuildOfflineFavourites();
    auto& rows = screen.dataArray;
    // Compares pointers, not names, so only entries that share this very record leave the list.
    // The layout is refreshed after the erase so that it shows the shorter list.
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    screen.refreshLayoutAndData();
    return true;
}

}  // namespace qv
