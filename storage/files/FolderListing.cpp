/*
 * Every server listing here takes one path: build an ls command, set its request options, run it,
 * and let collectListing filter, type, append and sort the records. Records that are already at
 * hand go through appendOffLineRows instead, which filters nothing and sorts ascending by shown
 * name. The command's result code is handed back unchanged, and alerts are shown as a side step
 * that never alters it. The only thing carried between the steps besides the command is the
 * caller's list, so rows it held before the call take part in the sort.
 */
#include "storage/files/FolderListing.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "storage/facade/FacadeAlerts.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/files/FolderListRules.h"
#include "storage/offline/OfflineFolderListing.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

constexpr const char* kMemoCategoryApiVersion = "2.0";
constexpr const char* kBinderApiVersion = "2.0";

using CommandPtr = std::shared_ptr<CloudServiceCommand>;

// An existing value for the key is overwritten, so the last call wins. getFolderInfo depends on
// this when it sets a default first and copies the caller's options afterwards.
void setRequestOption(CloudServiceCommand& command, std::string_view key, const std::string& value) {
    auto& options = command.input().cmdOption;
    if (!options) options = std::make_shared<pf::Value::Dictionary>();
    (*options)[std::string(key)] = pf::Value(value);
}

// Copies the option to the request when the caller gave it.
void copyRequestOption(CloudServiceCommand& command, const pf::StringMap* option, std::string_view key) {
    if (option == nullptr) return;
    const auto found = option->find(std::string(key));
    if (found != option->end()) setRequestOption(command, key, found->second);
}

// Hands back the command it was given, so that building, running and collecting can be nested in
// one expression. The callers read the output and commandRes straight after it, which needs the
// run to have finished on return.
CommandPtr runListing(CommandPtr command) {
    StorageServiceLogic::runCommand(command, StorageServiceLogic::kRunNow);
    return command;
}

// Appends the shown, typed records of a listing that ran, sorts the whole list the server's
// way and answers the command's result.
int64_t collectListing(const CloudServiceCommand& command, FileInfoList& fileInfo) {
    if (const auto& records = command.outputParameter ? command.outputParameter->fileInfo : nullptr) {
        for (const auto& record : *records) {
            if (!record || !FolderListRules::filterFile(*record)) continue;
            FileKindIcons::setFileType(*record);
            fileInfo.push_back(record);
        }
    }
    // The sort is outside the check above, so it also runs for a failed command or one without
    // records; rows the caller already had are then still put in listing order.
    FolderListRules::sortFolderList(fileInfo);
    return command.commandRes;
}

// Types the records, marks them offline, appends them and sorts the whole list ascending.
void appendOffLineRows(const FileInfoList& records, FileInfoList& fileInfo) {
    // The row pointers are shared with the source list, so the type and the offline mark also show
    // up for everyone else who holds these records. The two lists must be different objects,
    // because appending to the list being walked could invalidate the loop.
    for (const auto& record : records) {
        if (!record) continue;
        FileKindIcons::setFileType(*record);
        record->isOffLineMode = true;
        fileInfo.push_back(record);
    }
    // compareFolderEntries' order, with each row's shown name and its collation key worked out
    // once, not per comparison.
    struct Keyed {
        bool folder;
        std::string nameKey;
        std::shared_ptr<fileInformation> row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(fileInfo.size());
    const std::string locale = pf::Locale::currentIdentifier();
    // This loop covers the caller's earlier rows too, and they must not be null: only the new
    // records were checked above.
    for (auto& row : fileInfo) {
        const std::string name = FolderListing::convertJobFolderName(row.get()).value_or(std::string());
        keyed.push_back({row->isFolder(), pf::localizedCaseInsensitiveSortKey(name, locale), row});
    }
    // Folders "b" and "a" with a file "A" come out as folder "a", folder "b", file "A": the folder
    // flag decides first and the key only between rows of the same kind. Rows with equal keys keep
    // the order in which they were appended.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.folder != b.folder) return a.folder;
        return a.nameKey < b.nameKey;
    });
    // keyed holds exactly one entry per row, so writing back by index replaces each slot once and
    // the list keeps its size.
    for (size_t i = 0; i < keyed.size(); ++i) fileInfo[i] = std::move(keyed[i].row);
}

// A missing configuration record counts the same as one without a login time.
bool nobodySignedInHere() {
    const auto record = commonAppDelegate::configDefine();
    return !record || record->lastLoginTime.get().empty();
}

void showSignInAlert() {
    AlertView::alertWithTitle(pf::localized("word_login"), pf::localized("message_can_not_login_please_check"));
}

using Alert = FacadeAlerts::Alert;

// The alerts of the listings with a silent flag, for a failure; "isDisableDialog410"
// silences the gone-folder alert.
FacadeAlerts::Table listingAlerts(bool goneIsSilent) {
    FacadeAlerts::Table table;
    table.failureKey = "get_folder_failed";
    const Alert otherFailure{"warning", "get_folder_failed"};
    // A row holding no alert marks its code as silent, which differs from having no row at all;
    // onLineAlerts uses that difference when it erases rows.
    for (const int64_t silent : {ResultCode::kNotModified, ResultCode::kNotFound, ResultCode::kUnauthorized,
                                 ResultCode::kForbidden}) {
        table.rows[silent] = std::nullopt;
    }
    for (const int64_t plain : {ResultCode::kResourceChanged, ResultCode::kIsCopySource, ResultCode::kIsCopyDestination}) {
        table.rows[plain] = otherFailure;
    }
    table.rows[ResultCode::kGone] =
        goneIsSilent ? std::nullopt : std::optional<Alert>(Alert{"message_sharefolder_gone", {}});
    return table;
}

// Returns the result untouched so that callers can end with this call. The option is looked at
// only once an alert is really due.
int64_t applyListingAlerts(int64_t result, bool silentFlag, bool alertsStopped, const pf::StringMap* option) {
    if (result == ResultCode::kSuccess || silentFlag || alertsStopped) return result;
    FacadeAlerts::show(result, listingAlerts(pf::optionIsOn(option, FolderListing::kIsDisableDialog410)));
    return result;
}

// getFolderInfoOnLine's alerts: no silent codes beyond cancelled, unchanged, not found and
// refused; 21 and 22 count as other failures there.
FacadeAlerts::Table onLineAlerts() {
    // The false passed here has no lasting effect, since the kGone row it shapes is erased below.
    FacadeAlerts::Table table = listingAlerts(false);
    table.rows.erase(ResultCode::kForbidden);
    table.rows.erase(ResultCode::kGone);
    return table;
}

}  // namespace

int64_t FolderListing::getFolderInfo(const std::string& path, FileInfoList& fileInfo, bool silentFlag,
                                     const pf::StringMap* option) {
    const auto config = commonAppDelegate::config();
    // Both the switch and the prefix must hold; with the switch off, an "/OFFLINEFOLDER" path goes
    // to the server like any other. The device listing returns before the alert step, so its
    // failures raise no alert from here.
    if (config && config->enableNewOfflineFunction && path.starts_with(kOffLineFolderPrefix)) {
        return OfflineFolderListing::listPath(path, fileInfo);
    }
    auto command = CommandFactory::makeLsCommand(path);
    // The default must be set before the caller's options are copied, or it would overwrite them.
    // For "/MEMOCAT/.MEMO.x" the request carries "2.0", but with "3.0" in the option it carries
    // "3.0". A path outside the prefix gets a version only from the caller.
    if (path.starts_with(kMemoCategoryPrefix)) setRequestOption(*command, kApiVersionOption, kMemoCategoryApiVersion);
    for (const auto key : {kApiVersionOption, kAccessTimeOption, kIsGetChatList}) copyRequestOption(*command, option, key);
    const int64_t result = collectListing(*runListing(command), fileInfo);
    return applyListingAlerts(result, silentFlag, pf::optionIsOn(option, kStopShowDialog), option);
}

int64_t FolderListing::getBinderFolderInfo(const std::string& path, FileInfoList& fileInfo, bool silentFlag,
                                           const pf::StringMap* option) {
    auto command = CommandFactory::makeLsCommand(path);
    // An empty version counts as not given here, whereas getFolderInfo copies whatever value the
    // caller's map holds. The access time and chat list options are not passed on by this listing.
    const std::string version = pf::optionValue(option, kApiVersionOption);
    setRequestOption(*command, kApiVersionOption, version.empty() ? kBinderApiVersion : version);
    const int64_t result = collectListing(*runListing(command), fileInfo);
    // The fixed false leaves "stopShowDialog" without effect, but the option map still goes along
    // so that "isDisableDialog410" can silence the gone-folder alert.
    return applyListingAlerts(result, silentFlag, false, option);
}

int64_t FolderListing::getFolderInfoOnLine(const std::string& path, FileInfoList& fileInfo) {
    const int64_t result = collectListing(*runListing(CommandFactory::makeLsCommand(standardizePathIfShort(path))),
                                          fileInfo);
    if (result == ResultCode::kSuccess) return result;
    // This check comes before the alert table, so without a login the sign-in alert replaces
    // whatever the table holds for the code, including its silent rows.
    if (nobodySignedInHere()) {
        showSignInAlert();
    } else {
        FacadeAlerts::show(result, onLineAlerts());
    }
    return result;
}

// The record's own offline flag picks the source here, not the prefix of its path as in the
// overload that takes a path. Anything but a folder is turned away before either branch.
int64_t FolderListing::getFolderInfo(const fileInformation* folder, FileInfoList& fileInfos) {
    if (folder == nullptr || !folder->isFolder()) return ResultCode::kFailed;
    if (folder->isOffLineMode) return OfflineFolderListing::getFolderInfoWhenOffLine(folder, fileInfos);
    return getFolderInfoWhenOnLine(folder, fileInfos);
}

int64_t FolderListing::getFolderInfoWhenOnLine(const fileInformation* folder, FileInfoList& fileInfos) {
    // The checks are repeated because this method can also be called directly, without passing
    // through the dispatching overload.
    if (folder == nullptr || folder->isOffLineMode || !folder->isFolder()) return ResultCode::kFailed;
    // pathFromUk gives an unescaped path while the ls command is given an escaped one, so the
    // conversion has to come last.
    const std::string path = Path::urlPathFromPath(pathFromUk(fileInformation::textOf(folder->uk)));
    return collectListing(*runListing(CommandFactory::makeLsCommand(path)), fileInfos);
}

// The records in the returned command are neither filtered, typed nor sorted; getFolderInfoFromCmd
// can turn them into rows later. No alert is shown for a failure.
std::shared_ptr<CloudServiceCommand> FolderListing::getFolderInfo(const std::string& path, bool isOffline,
                                                                  bool isRealTime, const std::string& knownAnswerDigest) {
    auto command = CommandFactory::makeLsCommand(standardizePathIfShort(path));
    if (isOffline) setRequestOption(*command, "isOfflineGet", "1");
    if (isRealTime) setRequestOption(*command, "isRealTime", "1");
    command->input().answerDigest = knownAnswerDigest;
    return runListing(command);
}

int64_t FolderListing::getFolderInfoFromCmd(const CloudServiceCommand* command, FileInfoList& fileInfo) {
    if (command == nullptr) return 0;
    const auto& records = command->outputParameter ? command->outputParameter->fileInfo : nullptr;
    // The rows are taken whatever the command's result was, and a command without records still
    // gets the caller's list sorted. The conditional makes a temporary copy of the list, but its
    // pointers still lead to the command's own records.
    appendOffLineRows(records ? *records : FileInfoList{}, fileInfo);
    // The only alert from here is the sign-in one; any other failure is left to the caller, who
    // gets the code.
    if (command->commandRes != ResultCode::kSuccess && nobodySignedInHere()) showSignInAlert();
    return command->commandRes;
}

int64_t FolderListing::getFolderInfoFromArray(const FileInfoList* records, FileInfoList& fileInfo) {
    if (records != nullptr) appendOffLineRows(*records, fileInfo);
    return 0;
}

// The configuration's display filter decides the name; the plain display name serves only while
// there is no configuration. Both ascending sorts take their names from here, so a change moves
// rows as well as renaming them.
std::optional<std::string> FolderListing::convertJobFolderName(const fileInformation* record) {
    if (record == nullptr) return std::nullopt;
    const auto config = commonAppDelegate::config();
    return config ? config->displayNameByFilter(*record) : fileInformation::textOf(record->displayName);
}

FileInfoList FolderListing::getFolderFileList(const std::string& path, int64_t* errorCode) {
    FileInfoList list;
    // The overlay must be hidden again on each way out, so keep early returns out from between the
    // two calls. The listing is asked to be silent, and its code reaches the caller through
    // errorCode alone.
    commonAppDelegate::showActivitor();
    const int64_t result = getFolderInfo(path, list, true, nullptr);
    commonAppDelegate::hideActivitor();
    if (result == ResultCode::kSuccess) {
        const auto record = commonAppDelegate::configDefine();
        const std::string user = record ? record->userName.get() : std::string();
        // Runs only after success; rows gathered by a failed listing keep the canEdit they came
        // with.
        for (const auto& entry : list) entry->canEdit = fileInformation::textOf(entry->owner) == user ? 1 : 0;
    }
    if (errorCode != nullptr) *errorCode = result;
    return list;
}

std::shared_ptr<fileInformation> FolderListing::fileWithName(const std::string& name, const FileInfoList& list) {
    const auto found = std::find_if(list.begin(), list.end(), [&name](const auto& record) {
        return record && pf::compareCaseInsensitive(fileInformation::textOf(record->displayName), name) == 0;
    });
    return found == list.end() ? nullptr : *found;
}

// The chosen folder takes precedence over the general mapping of the key.
std::string FolderListing::pathFromUk(const std::string& uk) {
    return uploadFolderOfKey(uk).value_or(Path::pathFromUk(uk));
}

std::optional<std::string> FolderListing::uploadFolderOfKey(const std::string& uk) {
    const auto settings = commonAppDelegate::settings();
    if (!settings) return std::nullopt;
    // The table holds getters rather than values, so only the setting of the matching key is read.
    const std::pair<const char*, std::string (Settings::*)() const> chosen[] = {
        {"UK_TODAYALBUM", &Settings::uploadFolderOfAlbum},
        {"UK_TODAYMEMO", &Settings::uploadFolderOfMemo},
        {"UK_TODAYRECORDER", &Settings::uploadFolderOfRecorder},
        {"UK_FVRTFOLDER", &Settings::uploadFolderOfFvrt},
    };
    for (const auto& [key, folder] : chosen) {
        if (uk == key) return ((*settings).*folder)();
    }
    return std::nullopt;
}

// appendOffLineRows sorts by the same rule with precomputed keys, so a change to the order has to
// be made in both places. A folder "z" comes before a file "a".
bool FolderListing::compareFolderEntries(const fileInformation& a, const fileInformation& b) {
    if (a.isFolder() != b.isFolder()) return a.isFolder();
    return pf::compareLocalizedCaseInsensitive(convertJobFolderName(&a).value_or(std::string()),
                                               convertJobFolderName(&b).value_or(std::string())) < 0;
}

}  // namespace qv
