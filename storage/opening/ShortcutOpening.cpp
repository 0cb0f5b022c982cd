/*
 * Follows a shortcut from its stored bytes to an opened target: the content is read from the
 * device or downloaded, parsed into link fields, checked, and then handed to the delegate as a
 * folder or resolved to a real file record and opened. The steps run in a fixed order and stop at
 * the first that fails, so later helpers rely on earlier checks; an offline file, for example, is
 * looked up only after the offline engine was found to keep it. The shared option object goes
 * along the whole way and carries both the delegate and the flags that choose how a file is
 * opened. Nothing is remembered here between calls.
 */
#include "storage/opening/ShortcutOpening.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/NavigationController.h"
#include "storage/facade/DownloadAlerts.h"
#include "storage/files/FileDownloads.h"
#include "storage/files/FileHandOver.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/files/FolderListing.h"
#include "storage/opening/FvrtFileDelegate.h"
#include "storage/files/FvrtFileInfo.h"
#include "storage/offline/JobObject.h"
#include "storage/files/ObjectLookup.h"
#include "storage/offline/OfflineShortcutStore.h"
#include "storage/offline/OfflineCopies.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/opening/OpenFileDispatcher.h"
#include "storage/opening/OpenFileOption.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace qv {

namespace {

using Record = std::shared_ptr<fileInformation>;
using Option = std::shared_ptr<OpenFileOption>;
using Navigation = std::shared_ptr<pf::NavigationController>;

// These numbers are compared with the linkType parsed from the shortcut's content, so they are
// part of the stored format. A value outside 0 to 3 counts as online in the first check and later
// matches neither the folder nor the file branch of open().
enum LinkType : int64_t { kOnlineFolder = 0, kOnlineFile = 1, kOfflineFolder = 2, kOfflineFile = 3 };

constexpr const char* kFileDeletedTitle = "message_file_deleted_please_check";

// Without a user configuration the name is empty, and the owner comparisons further down then run
// against an empty name.
std::string shortcutUser() {
    const auto user = commonAppDelegate::configDefine();
    return user ? user->userName.get() : std::string();
}

// Step 1: the shortcut file's content; nothing when it cannot be read.
std::optional<pf::Bytes> shortcutContent(const fileInformation& shortcutFile) {
    if (shortcutFile.isOffLineMode) {
        // Offline shortcuts are written whole to the device, without the head of offline copies.
        const auto local = ShortcutOpening::offlineShortcutFile(shortcutFile);
        return local ? pf::FileUtil::read(*local) : std::nullopt;
    }
    FileDownloads::Download download = FileDownloads::downloadOf(shortcutFile);
    download.isPDFView = true;
    download.option.clear();
    pf::Bytes data;
    // The overlay comes down before the response is looked at, so a failed download does not leave
    // it on the screen.
    commonAppDelegate::showActivitorWithCancelButton();
    const CloudResponse response = FileDownloads::downloadFile(&data, download, std::nullopt);
    commonAppDelegate::hideActivitor();
    if (response.res != ResultCode::kSuccess) return std::nullopt;
    return data;
}

// The first job of the folder type that is not switched off and keeps the named top folder.
std::shared_ptr<JobObject> keepingJob(const std::vector<std::shared_ptr<JobObject>>& jobs, int64_t folderType,
                                      const std::string& folderName) {
    for (const auto& job : jobs) {
        // Type and name must both match, since a folder under FOLDER and one under SHAREFOLDER can
        // have the same name.
        if (job && job->folderType == folderType && !job->isDel && job->name() == folderName) return job;
    }
    return nullptr;
}

// An offline file target: its key in the map, and its folder's stored listing holding a file of
// the same object key, the folder itself kept.
bool isFileKeptIn(const FvrtFileInfo& shortcut, const std::string& folderPath, const ObjectLookup::FileMap& fileMap) {
    if (!ObjectLookup::getObjectForKeyOffline(fileMap, shortcut.uk)) return false;
    // The map is looked up by the escaped form of the folder path, which is why the caller passes
    // the result of urlPathFromPath and not linkFullPath itself.
    const auto stored = fileMap.find(folderPath);
    if (stored == fileMap.end()) return false;
    FileInfoList rows;
    (void)FolderListing::getFolderInfoFromCmd(stored->second.get(), rows);
    // Rows are matched by the object key that offlineGetObject takes from each uk, not by the
    // whole uk; folders in the listing never count as a match.
    const std::string objectKey = ObjectLookup::offlineGetObject(shortcut.uk);
    const bool listed = std::any_of(rows.begin(), rows.end(), [&objectKey](const auto& row) {
        return row && !row->isFolder() && ObjectLookup::offlineGetObject(fileInformation::textOf(row->uk)) == objectKey;
    });
    return listed && OfflineCopies::isHaveOfflineFile(folderPath, fileMap);
}

// Step 3: an offline target lies in a top folder that a job of the offline engine keeps, and
// that job's map holds it.
bool isKeptOffline(const FvrtFileInfo& shortcut) {
    // "/FOLDER/Reports/May" gives "", "FOLDER", "Reports" and "May"; once the empty front is
    // dropped, part 0 is the space and part 1 the top folder a job is named after. A bare
    // "/FOLDER" leaves one part, names no top folder and so counts as not kept.
    std::vector<std::string> parts = pf::split(shortcut.linkFullPath, "/");
    if (!parts.empty() && parts.front().empty()) parts.erase(parts.begin());
    if (parts.size() < 2) return false;
    // Stays -1 for a path in any other space, which is then refused before the engine is asked.
    int64_t folderType = -1;
    if (parts[0] == "FOLDER") folderType = 0;
    if (parts[0] == "SHAREFOLDER") folderType = 1;
    if (folderType < 0) return false;
    const auto hub = commonAppDelegate::calDataManger();
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    if (!engine) return false;
    std::vector<std::shared_ptr<JobObject>> jobs;
    {
        // Only the list is copied under the lock; the shared pointers in the copy keep the jobs
        // alive while they are searched without it.
        std::lock_guard lock(engine->jobLock);
        jobs = engine->targetList;
    }
    const auto job = keepingJob(jobs, folderType, parts[1]);
    if (!job || !job->data) return false;
    const std::string escapedPath = Path::urlPathFromPath(shortcut.linkFullPath);
    // Taken again and held until the return, because fileMap is a reference into the job's data
    // and both checks below read through it.
    std::lock_guard lock(engine->jobLock);
    const ObjectLookup::FileMap& fileMap = job->data->fileMapData;
    if (shortcut.linkType == kOfflineFolder) return OfflineCopies::isHaveOfflineFile(escapedPath, fileMap);
    return isFileKeptIn(shortcut, escapedPath, fileMap);
}

// An online shortcut gets just the alert and keeps its file; the clean-up after it is for
// shortcuts stored on the device.
void refuseOfflineTarget(const fileInformation& shortcutFile, const FvrtFileInfo& shortcut) {
    AlertView::alertWithTitle(pf::localized(shortcut.linkType == kOfflineFile ? kFileDeletedTitle
                                                                              : "message_folder_all_deleted"));
    if (!shortcutFile.isOffLineMode) return;
    // The path comes from offlineShortcutFile, so only a file inside the shortcut folder can be
    // deleted. The engine and the lists are refreshed after the deletion, not before it.
    if (const auto local = ShortcutOpening::offlineShortcutFile(shortcutFile)) Path::deleteFile(*local);
    const auto hub = commonAppDelegate::calDataManger();
    if (const auto engine = hub ? hub->offlineThread.get() : nullptr) engine->refreshFvrtFolderInfos();
    DownloadAlerts::postFolderNeedRefresh();
}

bool isOtherUsersMyFolder(const fileInformation& shortcutFile, const FvrtFileInfo& shortcut) {
    const std::string& link = shortcut.linkFullPath;
    // The slash in the prefix matters: "/FOLDER/a" and "/FOLDER" are tested for their owner, while
    // "/FOLDERS/a" is not.
    if (!link.starts_with("/FOLDER/") && link != "/FOLDER") return false;
    const std::string user = shortcutUser();
    // One foreign owner is enough. With user "u1", a shortcut file owned by "u1" whose linkOwner
    // is "u2" is refused; an empty linkOwner says nothing and leaves the decision to the file's
    // owner.
    return fileInformation::textOf(shortcutFile.owner) != user || (!shortcut.linkOwner.empty() && shortcut.linkOwner != user);
}

// Step 6 for an offline file: the first entry of the offline folder with the same object key.
int64_t findOfflineRealFile(const FvrtFileInfo& shortcut, Record& realFile) {
    // The listing call wants a folder record, so one is made up from the link path, with the path
    // serving as its key.
    fileInformation folder;
    folder.uk = shortcut.linkFullPath;
    folder.isOffLineMode = true;
    folder.fileType = 1;
    FileInfoList entries;
    const int64_t result = FolderListing::getFolderInfo(&folder, entries);
    // Without a key there is nothing to compare, so realFile stays empty; the caller treats
    // success without a record as a deleted file, just as when no entry matches.
    if (shortcut.uk.empty()) return result;
    for (const auto& entry : entries) {
        const std::string& key = fileInformation::textOf(entry->uk);
        if (!key.empty() && ObjectLookup::offlineGetObject(key) == ObjectLookup::offlineGetObject(shortcut.uk)) {
            realFile = entry;
            break;
        }
    }
    return result;
}

// Step 10: a share file takes the read-only marks of the share folders.
void applyShareFolderMarks(fileInformation& realFile) {
    const auto settings = commonAppDelegate::settings();
    if (!settings) return;
    const std::string folderForm = Path::folderPathFromPath(Path::uniformPathOfFileInfo(realFile));
    // Only an online share file fetches the share folders first. An offline one goes straight to
    // the last call.
    if (folderForm.starts_with("/SHAREFOLDER/") && !realFile.isOffLineMode) {
        fileInformation root;
        root.fileExt = FileKindIcons::kKindFolder;
        root.displayName = pf::localized("folder_name_sharefolder2");
        root.uk = "UK_SHAREFOLDER";
        root.fileType = 1;
        FileInfoList shares;
        commonAppDelegate::showActivitorWithCancelButton();
        const int64_t result = FolderListing::getFolderInfo(&root, shares);
        commonAppDelegate::hideActivitor();
        if (result == ResultCode::kSuccess) {
            // The shares pass through the settings before the file does, since the file takes its
            // marks from them. When the listing fails this is skipped, but the file is still
            // processed.
            for (const auto& share : shares) settings->processReadOnlyOfFileInfo(*share, true);
        }
    }
    settings->processReadOnlyOfFileInfo(realFile, true);
}

// The switch in the user configuration does not block every kind: extensions that
// fileCanSendFileToOtherApp accepts may still be sent. Without a configuration sending is allowed.
bool maySendToOtherApps(const fileInformation& target) {
    const auto user = commonAppDelegate::configDefine();
    return !user || !user->disableSendFileToOtherApp.load() || FileKindIcons::fileCanSendFileToOtherApp(target.fileExt);
}

void openFileTarget(const FvrtFileInfo& shortcut, const Option& option, const Navigation& navigation) {
    // The option is shared with the caller, so this mark stays in it even when the lookup below
    // finds nothing.
    option->texts[std::string(OpenFileOption::kWillOpenFvrtFile)] = "1";
    Record realFile;
    int64_t result = 0;
    if (shortcut.linkType == kOnlineFile) {
        commonAppDelegate::showActivitorWithCancelButton();
        result = ObjectLookup::getObjectRealFile(shortcut.uk, realFile);
        commonAppDelegate::hideActivitor();
    } else {
        result = findOfflineRealFile(shortcut, realFile);
        // A failed offline listing is reported as a deleted file, whereas the same code from the
        // server lookup ends further down without an alert from here.
        if (result == ResultCode::kFailed) {
            AlertView::alertWithTitle(pf::localized(kFileDeletedTitle));
            return;
        }
    }
    if (result == ResultCode::kNotFound || (result == ResultCode::kSuccess && !realFile)) {
        AlertView::alertWithTitle(pf::localized(kFileDeletedTitle));
        return;
    }
    if (result != ResultCode::kSuccess) return;
    // Set before the delegate is asked, so that editableFvrt sees the ownership result in the
    // record.
    realFile->canEdit = fileInformation::textOf(realFile->owner) == shortcutUser() ? 1 : 0;
    const auto delegate = option->fvrtdelegate.lock();
    // Leaves before the share marks are applied, so showing the containing folder costs no listing
    // of the shares. The delegate gets the shortcut, not the real file.
    if (option->isOn(OpenFileOption::kIsFvrtFileOpenUpFolder)) {
        if (delegate) delegate->fvrtFileOpen(shortcut);
        return;
    }
    applyShareFolderMarks(*realFile);
    // Without a living delegate the target counts as not editable and opens read-only.
    const bool editable = delegate && delegate->editableFvrt(*realFile);
    // When sending is not allowed the request is not refused: the file falls through to the
    // dispatcher and opens inside the application.
    if (option->isOn(OpenFileOption::kIsFvrtFileOpenOtherApp) && maySendToOtherApps(*realFile)) {
        const auto top = navigation ? navigation->topViewController() : nullptr;
        FileHandOver::openWithOtherApp(realFile, top ? top->view().get() : nullptr);
        return;
    }
    OpenFileDispatcher::openFile(realFile, option, !editable, navigation);
}

}  // namespace

std::optional<std::string> ShortcutOpening::offlineShortcutFile(const fileInformation& shortcutFile) {
    return OfflineShortcutStore::fileInside(fileInformation::textOf(shortcutFile.fullPath));
}

// Both the record and the option must be non-null, as they are dereferenced without a test; the
// navigation controller may be null.
void ShortcutOpening::open(const std::shared_ptr<fileInformation>& shortcutFile, const std::shared_ptr<OpenFileOption>& option,
                           const std::shared_ptr<pf::NavigationController>& navigationController) {
    const auto content = shortcutContent(*shortcutFile);
    if (!content) return;
    const auto shortcut = FvrtFileInfo::createFileInfoFromNSData(content);
    // Either a path or a key is enough to go on, since folders are found by path and online files
    // by key.
    if (!shortcut || (shortcut->linkFullPath.empty() && shortcut->uk.empty())) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_unknown_shortcut"));
        return;
    }
    const bool offlineTarget = shortcut->linkType == kOfflineFolder || shortcut->linkType == kOfflineFile;
    if (offlineTarget && !isKeptOffline(*shortcut)) {
        refuseOfflineTarget(*shortcutFile, *shortcut);
        return;
    }
    if (isOtherUsersMyFolder(*shortcutFile, *shortcut)) {
        AlertView::alertWithTitle("", pf::localized("message_can_not_enter_for_other_user_myfoler"));
        return;
    }
    if (shortcut->linkType == kOnlineFolder || shortcut->linkType == kOfflineFolder) {
        // The delegate is held weakly, so a folder link does nothing once its screen is gone.
        if (const auto delegate = option->fvrtdelegate.lock()) delegate->fvrtFileOpen(*shortcut);
        return;
    }
    if (shortcut->linkType == kOnlineFile || shortcut->linkType == kOfflineFile) {
        openFileTarget(*shortcut, option, navigationController);
    }
}

}  // namespace qv
