/*
 * Takes in server policy and keeps it where the rest of the program reads it. observe() joins the
 * rows of the intake table to notifications, and each callback turns the posted value into text
 * and hands it to one take method. Most take methods go through storeAndSave(), whose answer tells
 * them whether the value really changed, so that follow-up work can hang on a change and not on
 * every answer. The same per-user record holds the upload folders, while the read-only folders
 * live in a list behind a mutex. The exported copy of a file is deleted when its hand-over ends.
 */
#include "config/Settings.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ServerPolicyHeaders.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "CloudServiceSDK/CloudService/httpHeaderInfo.h"
#include "common/IdentifierHelpers.h"
#include "common/SeamSlot.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/OfflineReadLogSeam.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NumberText.h"
#include "platform/time/RunLoop.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace qv {

namespace {

constexpr std::string_view kBackupFolder = "/FOLDER/BackupFolder";
constexpr int64_t kWebPublishMaxFileSizeLimit = 2048;

// Value readings of the policy texts.
int64_t integer(const std::string& value) { return pf::integerValue(value); }
// Both readings compare the exact text and parse no number. An empty value is therefore true for
// isNotZero and false for isOne, and "2" is likewise true for the first and false for the second.
// Swapping one for the other changes what an empty header does.
bool isNotZero(const std::string& value) { return value != "0"; }
bool isOne(const std::string& value) { return value == "1"; }

// The slot is made on first use and never destroyed, so a policy answer that arrives while the
// process is exiting still finds it.
SeamSlot<Settings::BriefCaseEraser>& briefCaseEraser() {
    static auto* slot = new SeamSlot<Settings::BriefCaseEraser>;  // leaked on purpose
    return *slot;
}

// Does nothing until an eraser has been installed; a switch-off that comes earlier is not
// remembered for later.
void eraseBriefCase() {
    if (const auto erase = briefCaseEraser().get()) erase();
}

// The binder, chat and notification switches count only within a session, or during a
// sign-in started from the login button.
bool sessionAllows() { return !commonAppDelegate::isLoginViewStatus() || commonAppDelegate::isPressButtonLoginStatus(); }

// Stores the value in the record field and saves when it changed; answers whether it did.
template <class T, class V>
bool storeAndSave(std::atomic<T> ConfigInfo::*field, V value) {
    const auto record = commonAppDelegate::configDefine();
    // Without a record nothing is stored and the answer is "unchanged", so callers also skip their
    // follow-up work.
    if (!record) return false;
    // The exchange stores the value and yields the old one in a single step: when two threads
    // deliver the same new value, one of them sees the change and saves. Both sides are compared
    // in the field's own type, as the value is really kept.
    if ((*record.*field).exchange(static_cast<T>(value)) == static_cast<T>(value)) return false;
    (void)record->save();
    return true;
}

// The stored value of a record field; the given value without a record.
template <class T>
T storedValue(std::atomic<T> ConfigInfo::*field, T otherwise) {
    const auto record = commonAppDelegate::configDefine();
    return record ? (*record.*field).load() : otherwise;
}

void setMemoLevelNew() {
    if (const auto hub = commonAppDelegate::calDataManger()) hub->useNewMemoUIFlag = Settings::kNewMemoLevel;
}

void resetFontType() {
    const auto record = commonAppDelegate::configDefine();
    // The early return matters because some servers cause this call with every answer; a font type
    // that is already 0 costs no save.
    if (!record || record->fontTypeSetting.load() == 0) return;
    record->fontTypeSetting = 0;
    (void)record->save();
}

// Text that cannot be percent-decoded is used as it came, so a malformed value is not lost.
std::string unescaped(const std::string& value) { return pf::percentDecode(value).value_or(value); }

std::string exportFolder() { return pf::FileUtil::join(Path::temporaryDirectory(), "export"); }

}  // namespace

// One row ties a policy header to the method that takes its value. The row holds no notification
// name or key of its own; observe() looks those up by the header.
struct Settings::IntakeRow {
    std::string_view header;  // finds the notification and its key in the policy table
    void (Settings::*take)(const std::string& value);
    bool phoneOnly = false;
};

// Built once, on the first call. Rows without a third entry are observed on every device, since
// phoneOnly defaults to false.
const std::vector<Settings::IntakeRow>& Settings::intakeTable() {
    static const std::vector<IntakeRow> rows = {
        {"x-xqs-use-save-password", &Settings::takeSavePassword},
        {"x-xqs-disableWebDownload", &Settings::takeDisableWebDownload},
        {"x-xqs-autodevice-regist", &Settings::takeAutoDeviceRegist},
        {"x-xqs-pdf-page-count", &Settings::takePdfPageCount},
        {"x-xqs-use-change-password", &Settings::takeChangePasswordEnable},
        {"x-xqs-enable-mail", &Settings::takeEnableMail},
        {"x-xqs-file-web-publish-max-file-size", &Settings::takeWebPublishMaxFileSize},
        {"x-xqs-file-web-publish-max-day", &Settings::takeWebPublishMaxDay},
        {"x-xqs-file-web-publish-max-count", &Settings::takeWebPublishMaxCount},
        {"x-xqs-file-web-publish-init-day", &Settings::takeWebPublishInitDay},
        {"x-xqs-file-web-publish-init-count", &Settings::takeWebPublishInitCount},
        {"x-xqs-disableAcceptFileFromOtherApp", &Settings::takeDisableAcceptFileFromOtherApp},
        {"x-xqs-disableSendFileToOtherApp", &Settings::takeDisableSendFileToOtherApp},
        {"x-xqs-enable-pdf-viewer", &Settings::takeEnablePDFViewer},
        {"x-xqs-disablePDFNote", &Settings::takeDisablePDFNote},
        {"x-xqs-disableOfflineLog", &Settings::takeDisableOffLineLog},
        {"x-xqs-disableCallLog", &Settings::takeDisableCallLog},
        {"x-xqs-disableShare", &Settings::takeDisableShare},
        {"x-xqs-api-version", &Settings::takeUseNewMemoUI},
        {"x-xqs-accept-api-version", &Settings::takeCurrentServerVersion},
        {"x-xqs-password-policy", &Settings::takeCurrentPasswordPolicy},
        {"x-xqs-disableOfflineBriefcase", &Settings::takeDisableOfflineBriefCase},
        {"x-xqs-use-offline-briefcase", &Settings::takeEnableOfflineBriefCase},
        {"x-xqs-use-offline-briefcase_time", &Settings::takeTimeOfflineBriefCase},
        {"x-xqs-required-call-recording", &Settings::takeRequiredCallRecording, true},
        {"x-xqs-disableBinder", &Settings::takeDisableBinder},
        {"x-xqs-disableChat", &Settings::takeDisableChat},
        {"x-xqs-Notification", &Settings::takeEnableNotification},
    };
    return rows;
}

std::shared_ptr<Settings> Settings::create() {
    std::shared_ptr<Settings> settings(new Settings());
    // Observing cannot move into the constructor: weak_from_this() yields an empty pointer until a
    // shared_ptr owns the object, and the callbacks would then find no Settings to call.
    settings->observe();
    return settings;
}

// A callback holds the object strongly while it works, so no take method is still running on
// another thread when the observers are dropped here.
Settings::~Settings() { observers_.clear(); }

void Settings::observe() {
    auto& center = pf::NotificationCenter::defaultCenter();
    // The callbacks keep a weak pointer because the object itself owns the observers. A strong one
    // would form a cycle, and the destructor would not run.
    const std::weak_ptr<Settings> weak = weak_from_this();
    const auto add = [&](std::string_view name, std::string_view key, void (Settings::*take)(const std::string&)) {
        observers_.emplace_back(center, center.addObserver(std::string(name), [weak, key = std::string(key),
                                                                              take](const pf::Notification& note) {
            const auto self = weak.lock();
            if (!self) return;
            const pf::Value& value = note.userInfo.get(key);
            // Take methods read text only. A text value is passed on unchanged, and a value of
            // another kind, such as a number, is converted first.
            const std::string* text = value.asString();
            ((*self).*take)(text ? *text : value.toString());
        }));
    };
    for (const IntakeRow& row : intakeTable()) {
        if (row.phoneOnly && !commonAppDelegate::isIPhone()) continue;
        // The header must match the policy table character for character. A row whose header is
        // not found there adds no observer and gives no message, so check the spelling when adding
        // one.
        for (const auto& policy : ServerPolicyHeaders::table()) {
            if (policy.header == row.header) add(policy.notification, policy.key, row.take);
        }
    }
    // The access time has a fixed notification and key of its own, so it is added by hand and not
    // through the intake table.
    add(ServerPolicyHeaders::kNotificationLastAccessTime, "accessTime", &Settings::takeLastAccessTime);
}

// ---- intake

void Settings::takeSavePassword(const std::string& value) {
    storeAndSave(&ConfigInfo::savePasswordServer, integer(value) != 0);
}

void Settings::takeDisableWebDownload(const std::string& value) { disableWebDownload = integer(value); }

void Settings::takeAutoDeviceRegist(const std::string& value) {
    // The flag has to be set before the call below, which reads it to decide whether an ID may be
    // made.
    autoDeviceRegist = pf::boolValue(value);
    makeDeviceIdWhenMissing();
}

// A device ID of the automatic registration's form when the server registers devices and
// none is stored; the storage adaptor sends it from the next request on.
void Settings::makeDeviceIdWhenMissing() {
    const auto record = commonAppDelegate::configDefine();
    const auto config = commonAppDelegate::config();
    // An ID that is already stored is kept, so repeated answers from the server do not give the
    // device a new identity.
    if (!autoDeviceRegist || !record || !config || !record->deviceID.get().empty()) return;
    const std::string deviceId =
        makeDeviceIdText(commonAppDelegate::isIPhone() ? "dc03" : "dc04", config->baseUUID.get());
    record->deviceID.set(deviceId);
    (void)record->save();
    // Posted last, after the record has been changed and its save attempted, so an observer that
    // reads the record finds the same ID as the one in the notification.
    pf::NotificationCenter::defaultCenter().post(std::string(httpHeaderInfo::kNotificationDeviceIdUpdated), nullptr,
                                                 pf::Value(deviceId));
}

// Only a main-thread answer (the page viewer's own request) sets the page count.
void Settings::takePdfPageCount(const std::string& value) {
    if (!pf::RunLoop::isMainThread()) return;
    pdfImageViewerPageCount = value.empty() ? -1 : integer(value);
}

void Settings::takeChangePasswordEnable(const std::string& value) {
    storeAndSave(&ConfigInfo::enabledChangePassword, isNotZero(value));
}

void Settings::takeEnableMail(const std::string& value) { storeAndSave(&ConfigInfo::enableMail, isNotZero(value)); }

void Settings::takeWebPublishMaxFileSize(const std::string& value) {
    const int64_t size = integer(value);
    // Sizes from 1 to 2048 are stored. A value such as 0 or 2049 is dropped, not clamped, and the
    // earlier limit stays in force.
    if (size >= 1 && size <= kWebPublishMaxFileSizeLimit) storeAndSave(&ConfigInfo::webPublishMaxFileSize, size);
}

void Settings::takeWebPublishMaxDay(const std::string& value) {
    // A value below 1 leaves the stored limit as it was, so 0 does not mean "no limit" here. The
    // three methods that follow keep the same rule.
    if (integer(value) >= 1) storeAndSave(&ConfigInfo::webPublishMaxDay, integer(value));
}

void Settings::takeWebPublishMaxCount(const std::string& value) {
    if (integer(value) >= 1) storeAndSave(&ConfigInfo::webPublishMaxCount, integer(value));
}

void Settings::takeWebPublishInitDay(const std::string& value) {
    if (integer(value) >= 1) storeAndSave(&ConfigInfo::webPublishInitDay, integer(value));
}

void Settings::takeWebPublishInitCount(const std::string& value) {
    if (integer(value) >= 1) storeAndSave(&ConfigInfo::webPublishInitCount, integer(value));
}

void Settings::takeDisableAcceptFileFromOtherApp(const std::string& value) {
    storeAndSave(&ConfigInfo::disableAcceptFileFromOtherApp, isOne(value));
}

void Settings::takeDisableSendFileToOtherApp(const std::string& value) {
    storeAndSave(&ConfigInfo::disableSendFileToOtherApp, isOne(value));
}

// The annotations go when the viewer or its notes are switched off; while they stay off the
// viewer keeps none, so an answer that repeats the switch has nothing to reset.
void Settings::takeEnablePDFViewer(const std::string& value) {
    const bool enabled = isNotZero(value);
    // storeAndSave() has to stand first in the condition, because && skips its right side. With
    // the operands swapped, switching the viewer on would never be stored.
    if (storeAndSave(&ConfigInfo::enablePDFViewer, enabled) && !enabled) resetAnnotations();
}

void Settings::takeDisablePDFNote(const std::string& value) {
    const bool disabled = isNotZero(value);
    // This switch runs the other way round from the viewer's: a value other than "0" turns the
    // notes off and, when that is a change, resets the annotations.
    if (storeAndSave(&ConfigInfo::disablePDFNote, disabled) && disabled) resetAnnotations();
}

// Stored annotations go, and the annotation font type returns to the default.
void Settings::resetAnnotations() {
    Path::deletePDFXmlInfoFile();
    resetFontType();
}

void Settings::installBriefCaseEraser(BriefCaseEraser eraser) { briefCaseEraser().install(std::move(eraser)); }

void Settings::takeDisableOffLineLog(const std::string& value) {
    const bool disabled = isNotZero(value);
    storeAndSave(&ConfigInfo::disableOffLineLog, disabled);
    // The result of the store is not consulted, so the log is cleared by every answer that
    // disables it, not just by the first. Entries gathered in between are removed as well.
    if (!disabled) return;
    const auto hub = commonAppDelegate::calDataManger();
    if (hub && hub->offlineLog) OfflineReadLogSeam::clear(*hub->offlineLog);
}

void Settings::takeDisableCallLog(const std::string& value) {
    // On a change in either direction both call lists lose their "no refresh needed" mark. An
    // answer that repeats the stored value leaves the marks alone.
    if (!storeAndSave(&ConfigInfo::disableCallLog, isOne(value))) return;
    if (const auto hub = commonAppDelegate::calDataManger()) {
        hub->noNeedRefreshPhoneIn = false;
        hub->noNeedRefreshPhoneOut = false;
    }
}

void Settings::takeDisableShare(const std::string& value) {
    if (storeAndSave(&ConfigInfo::disableShare, isOne(value))) {
        pf::NotificationCenter::defaultCenter().post(std::string(kNotificationDisableShareChanged));
    }
}

// The memo level moves to the newer API and never back.
void Settings::takeUseNewMemoUI(const std::string& value) {
    // "2.0" and "3" raise the level, while "1.5" leaves it as it is, whatever it was before.
    if (pf::doubleValue(value) >= 2.0) setMemoLevelNew();
}

void Settings::takeCurrentServerVersion(const std::string& value) {
    const std::string versions = unescaped(value);
    if (const auto config = commonAppDelegate::config()) config->currentServerVersion.set(versions);
    // The two tests are independent. For "1.0,2.0" the memo level is raised and, as "2.5" does not
    // occur, the font type goes back to 0; "2.0,2.5" raises the level and leaves the font type
    // alone.
    if (versions.find("2.0") != std::string::npos) setMemoLevelNew();
    if (versions.empty() || versions.find("2.5") == std::string::npos) resetFontType();
}

void Settings::takeCurrentPasswordPolicy(const std::string& value) {
    const auto config = commonAppDelegate::config();
    const std::string policy = unescaped(value);
    if (config && config->currentPasswordPolicy.get() != policy) config->currentPasswordPolicy.set(policy);
}

void Settings::takeDisableOfflineBriefCase(const std::string& value) {
    // A phone ignores this switch altogether; the one in takeEnableOfflineBriefCase() applies to
    // every device.
    if (commonAppDelegate::isIPhone()) return;
    const bool disabled = pf::boolValue(value);
    // The copies are erased on the change from allowed to disabled. As in takeEnablePDFViewer(),
    // the store comes first so that a return to "allowed" is recorded too.
    if (storeAndSave(&ConfigInfo::disableOfflineBriefCase, disabled) && disabled) {
        eraseBriefCase();
    }
}

void Settings::takeEnableOfflineBriefCase(const std::string& value) {
    const bool enabled = pf::boolValue(value);
    // Same effect with the opposite sense: here it is a change to false that erases the copies.
    if (storeAndSave(&ConfigInfo::enableOfflineBriefCase, enabled) && !enabled) eraseBriefCase();
}

void Settings::takeTimeOfflineBriefCase(const std::string& value) {
    storeAndSave(&ConfigInfo::timeOfflineBriefCase, integer(value));
}

// Observed on a phone; the value is not used.
void Settings::takeRequiredCallRecording(const std::string& /*value*/) {}

void Settings::takeDisableBinder(const std::string& value) {
    if (!sessionAllows()) return;
    if (storeAndSave(&ConfigInfo::disableBinder, integer(value))) {
        pf::NotificationCenter::defaultCenter().post(std::string(kNotificationUpdateSettingViewController));
    }
}

void Settings::takeDisableChat(const std::string& value) {
    if (sessionAllows()) storeAndSave(&ConfigInfo::disableChat, integer(value));
}

void Settings::takeEnableNotification(const std::string& value) {
    if (!sessionAllows()) return;
    if (storeAndSave(&ConfigInfo::enableNotification, integer(value))) {
        pf::NotificationCenter::defaultCenter().post(std::string(kNotificationStatusWillRefresh));
    }
}

void Settings::takeLastAccessTime(const std::string& value) {
    // The time is kept as the text received, without being parsed; without a hub it is dropped.
    if (const auto hub = commonAppDelegate::calDataManger()) hub->chatContentLastRequestTime.set(value);
}

// ---- upload folders

std::vector<std::string> Settings::uploadCategories() {
    return {pf::localized("button_album"), pf::localized("word_memo_book"), pf::localized("button_recorder"),
            pf::localized("folder_name_favoritefolder2")};
}

namespace {

// The case numbers must follow the order of uploadCategories(), since both use the same index. An
// index outside 0 to 3 yields null, which callers have to check.
AtomicField<std::string>* uploadFolderField(ConfigInfo& record, int64_t index) {
    switch (index) {
        case 0: return &record.uploadFolderOfAlbum;
        case 1: return &record.uploadFolderOfMemo;
        case 2: return &record.uploadFolderOfRecorder;
        case 3: return &record.uploadFolderOfFvrt;
        default: return nullptr;
    }
}

void setUploadFolder(int64_t index, const std::string& path) {
    const auto record = commonAppDelegate::configDefine();
    if (!record) return;
    if (auto* field = uploadFolderField(*record, index)) field->set(path);
    (void)record->save();
}

}  // namespace

// Gives the stored text without filling in a default, so a caller can tell a chosen folder from an
// unset one. A missing record and an unknown index also give "".
std::string Settings::chosenUploadFolder(int64_t index) const {
    const auto record = commonAppDelegate::configDefine();
    const auto* field = record ? uploadFolderField(*record, index) : nullptr;
    return field ? field->get() : std::string();
}

void Settings::saveUploadFolder(const std::string& path) {
    for (const int64_t index : selectedUploadCategoryIndexes) setUploadFolder(index, path);
}

void Settings::clearUploadFolder(const std::vector<int64_t>& indexes) {
    // An empty path is what marks a category as unset, so the readers below return to their
    // defaults.
    for (const int64_t index : indexes) setUploadFolder(index, {});
}

std::string Settings::uploadFolderOr(const AtomicField<std::string>& field, std::string_view root) const {
    std::string folder = field.get();
    if (!folder.empty()) return folder;
    // The dated default is worked out on each call and not stored, so it moves on with the day,
    // while a folder the user chose stays fixed.
    return pf::format("%@/%@", root, Path::partialTodayPathFromDate());
}

std::string Settings::uploadFolderOfAlbum() const {
    const auto record = commonAppDelegate::configDefine();
    // An empty result means that there is no record; it is not a default folder. The memo and
    // recorder methods do the same.
    return record ? uploadFolderOr(record->uploadFolderOfAlbum, "/FOLDER/Photos") : std::string();
}

std::string Settings::uploadFolderOfMemo() const {
    const auto record = commonAppDelegate::configDefine();
    return record ? uploadFolderOr(record->uploadFolderOfMemo, "/FOLDER/Memo") : std::string();
}

std::string Settings::uploadFolderOfRecorder() const {
    const auto record = commonAppDelegate::configDefine();
    return record ? uploadFolderOr(record->uploadFolderOfRecorder, "/FOLDER/Recorder") : std::string();
}

std::string Settings::uploadFolderOfFvrt() const {
    const auto record = commonAppDelegate::configDefine();
    const std::string folder = record ? record->uploadFolderOfFvrt.get() : std::string();
    // Unlike the three dated folders, this one falls back to its default even when there is no
    // record.
    return folder.empty() ? std::string(kDefaultFavoriteFolder) : folder;
}

// ---- read-only folders

bool Settings::hasPrefixPath(const std::string& path, const std::string& readonlyPath) {
    if (path.empty() || readonlyPath.empty()) return false;
    if (readonlyPath.back() == '/') return path.starts_with(readonlyPath);
    // The added slash keeps neighbours with a common beginning apart: "/FOLDER/Work" covers
    // "/FOLDER/Work/a" but not "/FOLDER/Workshop". When the read-only path already ends in a
    // slash, the path has to contain that slash too, so "/FOLDER/Work/" does not cover
    // "/FOLDER/Work".
    const std::string folder = readonlyPath + "/";
    return path == readonlyPath || path.starts_with(folder);
}

bool Settings::folderIsReadOnly(const std::string& path) const {
    // The mutex is not recursive, so this must not be called by code that already holds
    // readonlyLock_.
    std::lock_guard lock(readonlyLock_);
    return std::any_of(readonlyPaths_.begin(), readonlyPaths_.end(),
                       [&](const std::string& readonlyPath) { return hasPrefixPath(path, readonlyPath); });
}

std::vector<std::string> Settings::readonlyPaths() const {
    std::lock_guard lock(readonlyLock_);
    return readonlyPaths_;
}

void Settings::setReadOnlyPaths(std::vector<std::string> paths) {
    std::lock_guard lock(readonlyLock_);
    readonlyPaths_ = std::move(paths);
}

void Settings::processReadOnlyOfFileInfo(fileInformation& record, bool isRemoveReadOnlyPath) {
    const std::string path = Path::uniformPathOfFileInfo(record);
    if (path == kBackupFolder) record.isReadOnly = true;
    // Asked before the lock below is taken, because folderIsReadOnly() locks the same mutex and
    // would deadlock inside that block.
    const bool inReadOnlyFolder = folderIsReadOnly(path);
    if (record.isFolder()) {
        std::lock_guard lock(readonlyLock_);
        // A folder that a remembered path already covers is not added, which keeps duplicates and
        // needless subfolders out of the list.
        if (record.isReadOnly && !inReadOnlyFolder) {
            readonlyPaths_.push_back(path);
        } else if (!record.isReadOnly && isRemoveReadOnlyPath) {
            std::erase(readonlyPaths_, path);
        }
    }
    // The list is asked again because the block above may have just forgotten this path. A
    // writable folder whose own entry was removed stays writable unless a remembered parent covers
    // it; if removal was not requested, its entry still stands and marks it read-only.
    if (!record.isReadOnly && folderIsReadOnly(path)) record.isReadOnly = true;
}

void Settings::removeOldReadOnlyOfFileInfo(const std::vector<std::shared_ptr<fileInformation>>& records) {
    std::vector<std::string> shown;
    for (const auto& record : records) {
        if (record) shown.push_back(Path::uniformPathOfFileInfo(*record));
    }
    // The paths to keep are gathered before locking, so the mutex is held just for the removal.
    // Null records are skipped, and an empty list of records forgets every remembered folder.
    std::lock_guard lock(readonlyLock_);
    std::erase_if(readonlyPaths_, [&](const std::string& path) {
        return std::find(shown.begin(), shown.end(), path) == shown.end();
    });
}

// ---- hand-over to another application

std::atomic<bool>& Settings::isSendingToApplication() {
    // A single flag for the whole process, shared by every caller through the reference; being
    // atomic, it can be read from other threads.
    static std::atomic<bool> sending{false};
    return sending;
}

void Settings::willBeginSendingToApplication(pf::DocumentInteractionController&, const std::string&) {
    isSendingToApplication() = true;
}

void Settings::didEndSendingToApplication(pf::DocumentInteractionController&, const std::string&) { endHandOver(); }

void Settings::documentInteractionControllerDidDismissOpenInMenu(pf::DocumentInteractionController&) {
    // Choosing an application may close the menu while the file is still being passed on. Cleaning
    // up at that point would take the copy away too early, so it is left to
    // didEndSendingToApplication().
    if (isSendingToApplication()) return;
    endHandOver();
}

void Settings::endHandOver() {
    deleteExportFile();
    commonAppDelegate::setStrongUIDocumentInteractionController(nullptr);
}

// Only a file below the temporary "export" folder is ever deleted: both paths are compared
// with their links and "..", "." resolved, so no name can reach outside the folder.
void Settings::deleteExportFile() {
    const auto file = exportTmpFileName.get();
    if (!file || file->empty()) return;
    std::error_code error;
    // weakly_canonical also accepts a path whose last parts do not exist, so a copy that is
    // already gone is not an error by itself. If either path cannot be resolved, nothing is
    // deleted.
    const std::string folder = std::filesystem::weakly_canonical(exportFolder(), error).string();
    if (error) return;
    const std::string canonical = std::filesystem::weakly_canonical(*file, error).string();
    // The export folder itself is refused, since deleting it would take its other contents along.
    // A name such as "export/../a.pdf" resolves to a file beside the folder and is refused as
    // well.
    if (error || canonical == folder || !Path::isSameOrBelow(canonical, folder)) return;
    // Deletes the resolved path that was just compared, not the name as stored, so the check and
    // the deletion speak of the same path.
    Path::deleteFile(canonical);
}

}  // namespace qv
