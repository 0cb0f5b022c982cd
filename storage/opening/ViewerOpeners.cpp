/*
 * Turns a file record into a ViewerRequest and hands it to the screen registry, which makes the
 * screen for the wanted kind. Most openers run the same course: drop a null record, note the file
 * in the shared settings, fill the request, then push. The settings are written before the screen
 * is made, so the screen can read them while it is being built. openMemoFile differs: it settles
 * read-only state first, then loads the text into the settings and pushes no screen itself.
 */
#include "storage/opening/ViewerOpeners.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/NavigationController.h"
#include "screens/ScreenRegistry.h"
#include "storage/files/FileDownloads.h"
#include "storage/chat/MemoOpeningText.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/files/FileLock.h"

#include <algorithm>

namespace qv {

namespace {

constexpr int64_t kUnchangeableAccess = 3;

// A kind for which the registry makes no screen, or a missing navigation controller, ends quietly:
// the caller is not told.
void pushViewer(ViewerKind kind, const ViewerRequest& request, const ViewerOpeners::Navigation& navigationController) {
    const auto screen = ScreenRegistry::makeViewer(kind, request);
    if (screen && navigationController) navigationController->pushViewController(screen, true);
}

// remotePathOfCurrentFile: the record's path in file form.
void noteRemotePath(const fileInformation& record) {
    if (const auto settings = commonAppDelegate::settings()) {
        settings->remotePathOfCurrentFile.set(Path::filePathFromPath(Path::uniformPathOfFileInfo(record)));
    }
}

// The record must not be null; each opener tests it before coming here.
ViewerRequest requestFor(const ViewerOpeners::Record& record) {
    ViewerRequest request;
    request.record = record;
    request.displayName = fileInformation::textOf(record->displayName);
    request.isOffline = record->isOffLineMode;
    return request;
}

// Gives nullopt both when there are no settings and when no path has been set.
std::optional<std::string> localPathOfCurrentFile() {
    const auto settings = commonAppDelegate::settings();
    return settings ? settings->localPathOfCurrentFile.get() : std::nullopt;
}

// The slide viewer's page-file stem: the local path before its first "_p"; with the cache off,
// the stem's folder and the display name. Nothing for a path without "_p".
std::optional<std::string> slideStem(const fileInformation& record, bool isUseCache) {
    // For "/t/abc_p3.jpg" the stem is "/t/abc"; with the cache off and the display name "plan" it
    // is "/t/plan". The mark is the one localFileFor in TemporaryFileDownload puts before a page
    // index.
    const std::string local = localPathOfCurrentFile().value_or("");
    const size_t mark = local.find("_p");
    if (mark == std::string::npos) return std::nullopt;
    const std::string stem = local.substr(0, mark);
    if (isUseCache) return stem;
    return pf::FileUtil::parentFolder(stem) + "/" + fileInformation::textOf(record.displayName);
}

// Step 3 of a memo file's opening: the content, within the limit, as the binder memo's.
void openMemoContent(const ViewerOpeners::Record& record, bool readonly) {
    // The callback holds its own share of the record, so the record lives until the data has been
    // handled. Content that is not accepted leaves the settings untouched.
    FileDownloads::downloadFileToMemory(*record, [record, readonly](const pf::Bytes& data) {
        const MemoOpeningText::Reading reading = MemoOpeningText::read(data);
        if (!reading.accepted) return;
        if (const auto settings = commonAppDelegate::settings()) settings->initialContentOfCurrentFile.set(reading.text);
        // Three arguments select the overload that only notes the remote path.
        ViewerOpeners::openBinderMemoViewer(record, record->isOffLineMode, readonly);
    });
}

}  // namespace

void ViewerOpeners::openMemoViewer(const Record& record, const std::optional<std::string>& content, bool readonly,
                                   const Navigation& navigationController) {
    if (!record) return;
    noteRemotePath(*record);
    ViewerRequest request = requestFor(record);
    // The reader is given the record's key in place of text, so content plays no part on this
    // branch.
    if (readonly) {
        request.remoteFileUrl = record->uk;
        pushViewer(ViewerKind::memoReader, request, navigationController);
        return;
    }
    request.text = content;
    pushViewer(ViewerKind::memoEditor, request, navigationController);
}

void ViewerOpeners::openBinderMemoViewer(const Record& record, const std::optional<std::string>& /*content*/,
                                         bool /*readonly*/, const Navigation& navigationController) {
    if (!record) return;
    noteRemotePath(*record);
    // The remote path is already noted here, so a record that is no binder still changes that
    // setting although no screen opens.
    if (!record->isBinder) return;
    if (navigationController && navigationController->topViewController()) {
        // Set on the screen now on top, before the push covers it, because that is the screen the
        // button leads back to.
        navigationController->topViewController()->navigationItem().setBackBarButtonItem(
            std::make_shared<pf::BarButtonItem>(pf::localized("word_memo_list"), pf::BarButtonItemStyle::Plain));
    }
    pushViewer(ViewerKind::binderMemo, requestFor(record), navigationController);
}

// Takes any record, binder or not, and leaves the back button as it is.
void ViewerOpeners::openChatMemoViewer(const Record& record, const std::optional<std::string>& /*content*/,
                                       bool /*readonly*/, const Navigation& navigationController) {
    if (!record) return;
    noteRemotePath(*record);
    pushViewer(ViewerKind::chatMemo, requestFor(record), navigationController);
}

void ViewerOpeners::openPicViewer(const Record& record, const Navigation& navigationController) {
    if (!record) return;
    ViewerRequest request = requestFor(record);
    if (const auto hub = commonAppDelegate::calDataManger()) {
        const auto& pictures = hub->picArray;
        // Compares pointers, not contents: the third entry gives index 2, while a separate copy of
        // the same file gives -1.
        const auto found = std::find(pictures.begin(), pictures.end(), record);
        request.pictureIndex = found == pictures.end() ? -1 : found - pictures.begin();
    }
    pushViewer(ViewerKind::picture, request, navigationController);
}

void ViewerOpeners::openRecordViewer(const Record& record, const std::string& recordFilePath,
                                     const Navigation& navigationController) {
    if (!record) return;
    ViewerRequest request = requestFor(record);
    const auto config = commonAppDelegate::config();
    // The conditional yields a temporary whose life the reference extends to the end of the
    // function, so the pointer passed on the next line stays valid.
    const auto& names = config ? config->displaynameShowDic : std::nullopt;
    request.displayName = record->displayNameShow(names ? &*names : nullptr);
    request.localPath = recordFilePath;
    pushViewer(ViewerKind::recording, request, navigationController);
}

// The null test is left to openWebViewer.
void ViewerOpeners::openPdfViewer(const Record& record, const Navigation& navigationController) {
    openWebViewer(record, false, navigationController);
}

void ViewerOpeners::openPdfImageViewer(const Record& record, bool isUseCache, const Navigation& navigationController,
                                       const OpenFileOption& option) {
    if (!record) return;
    if (const auto settings = commonAppDelegate::settings()) settings->currentFileInfo.set(record);
    ViewerRequest request = requestFor(record);
    request.isUseCache = isUseCache;
    // The slide viewer takes only the stem and the cache flag; the slide modes and save
    // information below belong to the page viewer, hence the early return.
    if (option.isOn(OpenFileOption::kIsOpenSlideFile)) {
        request.localPath = slideStem(*record, isUseCache);
        pushViewer(ViewerKind::slideImages, request, navigationController);
        return;
    }
    request.isSlideMode1 = option.isOn(OpenFileOption::kIsSlideMode1);
    request.isSlideMode2 = option.isOn(OpenFileOption::kIsSlideMode2);
    request.isSlideMode3 = option.isOn(OpenFileOption::kIsSlideMode3);
    const std::string slideFileName = option.text(OpenFileOption::kSlideFileName);
    // An empty option text leaves the field unset, so the screen can tell "no name" from a name.
    if (!slideFileName.empty()) request.slideFileName = slideFileName;
    request.slideFileInfoForSave = option.slideFileInfoForSave;
    pushViewer(ViewerKind::pageImages, request, navigationController);
}

void ViewerOpeners::openMoviePlayer(const Record& record, const Navigation& navigationController) {
    if (!record) return;
    ViewerRequest request = requestFor(record);
    request.player = std::make_shared<pf::MoviePlayer>(pf::MoviePlayer::fileURLWithPath(localPathOfCurrentFile().value_or("")),
                                                       request.displayName);
    const auto screen = ScreenRegistry::makeViewer(ViewerKind::moviePlayer, request);
    if (!screen || !navigationController) return;
    // The completion holds its own share of the player, so playing can start even after this
    // function and its request are gone.
    navigationController->presentViewController(screen, true, [player = request.player] { player->play(); });
}

void ViewerOpeners::openWebViewer(const Record& record, bool isEHTML, const Navigation& navigationController) {
    if (!record) return;
    ViewerRequest request = requestFor(record);
    request.isEHTML = isEHTML;
    // Decided once, at opening; a lock taken or released later does not change this request.
    request.isReadOnly = isFileReadOnly(*record);
    pushViewer(ViewerKind::document, request, navigationController);
}

void ViewerOpeners::openBinderMemoViewer(const Record& record, bool /*offline*/, bool /*readonly*/) {
    if (record) noteRemotePath(*record);
}

// Read-only state is only ever switched on along the way, never off: by the caller, by another
// user's lock, or by the record held in readOnlyInfo. A caller who already asks for read-only
// skips the lock question, since a lock does not hinder reading.
void ViewerOpeners::openMemoFile(const Record& record, bool readonly, const OpenFileOption& option) {
    if (!record) return;
    const auto settings = commonAppDelegate::settings();
    if (!readonly && isLockedByOther(*record)) {
        if (option.isOn(OpenFileOption::kIsHiddenDialogWhenOpenLockedFile)) {
            readonly = true;
        } else {
            // The question's "button_open" holds the record as readOnlyInfo.
            FileLock::needReturnWhenOtherLocked(record, option.texts, [record](bool mustStop) {
                // Going on past another user's lock means reading only, whatever the caller asked
                // for.
                if (!mustStop) openMemoContent(record, true);
            });
            // The opening now belongs to the callback; going on here would load the content while
            // the question is still open.
            return;
        }
    }
    const auto heldReadOnly = settings ? settings->readOnlyInfo.get() : nullptr;
    // Matched by compareFileInformation and not by pointer, so another object for the same file
    // can count as the held one.
    if (heldReadOnly && heldReadOnly->compareFileInformation(*record)) readonly = true;
    openMemoContent(record, readonly);
}

// An empty lock user means unlocked. With "u1" signed in, a lock by "u1" gives false and one by
// "u2" true; when there is no user configuration, any lock counts as another's.
bool ViewerOpeners::isLockedByOther(const fileInformation& record) {
    const std::string& lockUser = fileInformation::textOf(record.lockUserId);
    const auto user = commonAppDelegate::configDefine();
    return !lockUser.empty() && (!user || lockUser != user->userName.get());
}

// The record's own marks are tested first; the settings are read only when none of them decides.
bool ViewerOpeners::isFileReadOnly(const fileInformation& record) {
    if (record.isOffLineMode || Path::isBackupFolder(record) || record.isReadOnly) return true;
    if (record.accessType() == kUnchangeableAccess) return true;
    if (isLockedByOther(record)) return true;
    const auto settings = commonAppDelegate::settings();
    const auto heldReadOnly = settings ? settings->readOnlyInfo.get() : nullptr;
    return heldReadOnly && heldReadOnly->compareFileInformation(record);
}

}  // namespace qv
