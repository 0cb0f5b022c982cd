/*
 * Finds the server entry behind the path a chat post names and shows it. The path alone carries no
 * file record, so open() picks one of two routes, and each lists the parent folder and looks for
 * the entry there. Folders end in openFolder(), which callers holding a record may also use
 * directly. Files go through openAttachedFile(), which settles the editing rights just before
 * handing the file to the storage facade. Nothing is kept between calls, but opening a file also
 * updates the read-only marks held in Settings.
 */
#include "chat/ChatAttachmentOpener.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/ChatFolderOpenShareViewController.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/chat/ChatPostFormat.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

// Kinds of file an attachment may open as; a slide list (25) is never one.
constexpr std::array<int64_t, 15> kOpenableKinds = {0, 2, 3, 5, 6, 7, 8, 9, 12, 13, 14, 21, 22, 23, 24};

void alertMissing(const char* messageKey) { AlertView::alertWithTitle(pf::localized("alert"), pf::localized(messageKey)); }

// The result goes out separately because an empty list alone can't tell an empty folder from a
// failed listing.
FileInfoList listedUnderOverlay(const std::string& folder, int64_t& result) {
    FileInfoList entries;
    commonAppDelegate::showActivitorWithCancelButton();
    result = StorageServiceLogic::getFolderInfo(Path::urlPathFromPath(folder), entries, false, nullptr);
    commonAppDelegate::hideActivitor();
    return entries;
}

// The kind is taken from the display name alone, so openAttachedFilePath() puts folder entries
// through the same test before it asks whether they are folders.
bool isOpenableKind(const fileInformation& entry) {
    const int64_t kind = StorageServiceLogic::getFileTypeByFileName(fileInformation::textOf(entry.displayName));
    return std::find(kOpenableKinds.begin(), kOpenableKinds.end(), kind) != kOpenableKinds.end();
}

// The share folders' read-only marks as the server has them now.
void refreshReadOnlyMarks(Settings& settings) {
    FileInfoList roots;
    if (StorageServiceLogic::getFolderInfo(Path::urlPathFromPath("/SHAREFOLDER"), roots, true, nullptr) !=
        ResultCode::kSuccess) {
        // Leaving here keeps the old marks: removeOldReadOnlyOfFileInfo() must not be run against
        // a listing that failed.
        return;
    }
    for (const auto& root : roots) {
        if (root) settings.processReadOnlyOfFileInfo(*root, true);
    }
    settings.removeOldReadOnlyOfFileInfo(roots);
}

void openAttachedFile(const std::shared_ptr<fileInformation>& file,
                      const std::shared_ptr<pf::NavigationController>& navigation) {
    const auto settings = commonAppDelegate::settings();
    if (settings) refreshReadOnlyMarks(*settings);
    const auto record = commonAppDelegate::configDefine();
    // Recomputed for the signed-in user: 1 when the file's owner is that user, 0 for another owner
    // or when there is no configuration record.
    file->canEdit = record && fileInformation::textOf(file->owner) == record->userName.get() ? 1 : 0;
    if (settings) settings->processReadOnlyOfFileInfo(*file, true);
    // Reads what the steps above have set, so it must come last. With canEdit 0 and editpermission
    // 1 the file opens for editing, but isReadOnly overrides both.
    const bool readonly = (file->canEdit != 1 && file->editpermission != 1) || file->isReadOnly;
    auto option = std::make_shared<OpenFileOption>();
    option->texts.emplace(std::string(OpenFileOption::kWillOpenChatTempFile), "1");
    StorageServiceLogic::openFile(file, option, readonly, navigation);
}

void openAttachedFolderPath(const std::string& path, const std::shared_ptr<pf::NavigationController>& navigation) {
    int64_t result = 0;
    const FileInfoList entries = listedUnderOverlay(ChatPostFormat::attachmentListingFolder(path), result);
    // Without this return a failed listing would go on to report the folder as deleted.
    if (result != ResultCode::kSuccess) return;
    for (const auto& entry : entries) {
        // Folders are matched by their whole key, so another folder with the same display name is
        // not taken for this one.
        if (entry && fileInformation::textOf(entry->uk) == path) return ChatAttachmentOpener::openFolder(entry, navigation);
    }
    alertMissing("message_folder_all_deleted");
}

void openAttachedFilePath(const std::string& path, const std::shared_ptr<pf::NavigationController>& navigation) {
    int64_t result = 0;
    const FileInfoList entries = listedUnderOverlay(ChatPostFormat::attachmentListingFolder(path), result);
    // Files are matched by name within the listed folder: a path ending in "/a.jpg" looks for the
    // display name "a.jpg".
    const std::string name = ChatPostFormat::lastPathComponent(path);
    for (const auto& entry : entries) {
        if (!entry || !isOpenableKind(*entry) || fileInformation::textOf(entry->displayName) != name) continue;
        if (entry->isFolder()) return ChatAttachmentOpener::openFolder(entry, navigation);
        return openAttachedFile(entry, navigation);
    }
    alertMissing("file_not_exist");
}

}  // namespace

void ChatAttachmentOpener::open(const std::string& attachmentPath,
                                const std::shared_ptr<pf::NavigationController>& navigation) {
    // Must come first: both routes below start a server listing for whatever path they are given.
    if (!ChatPostFormat::isOpenableAttachmentPath(attachmentPath)) return alertMissing("file_not_exist");
    if (ChatPostFormat::isFolderAttachment(attachmentPath)) return openAttachedFolderPath(attachmentPath, navigation);
    openAttachedFilePath(attachmentPath, navigation);
}

void ChatAttachmentOpener::openFolder(const std::shared_ptr<fileInformation>& folder,
                                      const std::shared_ptr<pf::NavigationController>& navigation) {
    auto screen = std::make_shared<ChatFolderOpenShareViewController>(folder);
    screen->loadViewIfNeeded();
    screen->accessFolderList(folder);
    if (navigation) navigation->pushViewController(screen, true);
    screen->startDownloadThumbnail();
}

}  // namespace qv
