#pragma once
// Folder listings of the storage facade: a server folder turned into rows a screen can show
// at once (entries the client never shows dropped, each typed, in the order of
// FolderListRules), the alert that belongs to a failed listing, rows made from a listing
// command that already ran or from a list of records, and the server path behind a
// virtual-root key. No state.
//
// Every listing runs its command synchronously on the caller's thread (the command service
// turns the run loop meanwhile). The result list belongs to the caller: the listings append
// to it and then sort the whole list; no other thread may touch it meanwhile.
// Folders kept on the device ("/OFFLINEFOLDER" paths, records marked offline) are listed by
// OfflineFolderListing, without a request.
// The storage facade offers these operations as its own.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CloudServiceCommand;
class fileInformation;

class FolderListing {
public:
    FolderListing() = delete;

    // Option keys of the listings with alerts (text values).
    static constexpr std::string_view kStopShowDialog = "stopShowDialog";
    static constexpr std::string_view kIsDisableDialog410 = "isDisableDialog410";
    static constexpr std::string_view kApiVersionOption = "x-xqs-api-version";
    static constexpr std::string_view kAccessTimeOption = "x-xqs-access-time";
    static constexpr std::string_view kIsGetChatList = "isGetChatList";
    // Folders below this prefix are asked for with API version "2.0" unless the caller names one.
    static constexpr std::string_view kMemoCategoryPrefix = "/MEMOCAT/.MEMO.";
    static constexpr std::string_view kOffLineFolderPrefix = "/OFFLINEFOLDER";

    // The folder at an escaped path, with the listing alerts (none when silentFlag is set or
    // the option "stopShowDialog" is "1"). With the new offline function, "/OFFLINEFOLDER"
    // paths are listed from the device without a request.
    [[nodiscard]] static int64_t getFolderInfo(const std::string& path, FileInfoList& fileInfo, bool silentFlag,
                                               const pf::StringMap* option);
    // The binder and chat lists' listing: API version from the option, else "2.0"; the
    // listing alerts whatever "stopShowDialog" says.
    [[nodiscard]] static int64_t getBinderFolderInfo(const std::string& path, FileInfoList& fileInfo,
                                                     bool silentFlag, const pf::StringMap* option);
    // The path standardised, no options; alerts of its own (the sign-in alert while nobody
    // has signed in on this device).
    [[nodiscard]] static int64_t getFolderInfoOnLine(const std::string& path, FileInfoList& fileInfo);
    // 2 for no record or a file record; an offline record is listed from the device
    // (OfflineFolderListing::getFolderInfoWhenOffLine).
    [[nodiscard]] static int64_t getFolderInfo(const fileInformation* folder, FileInfoList& fileInfos);
    // 2 for no record, an offline record or a file record; else the listing of the record's
    // key, without alerts.
    [[nodiscard]] static int64_t getFolderInfoWhenOnLine(const fileInformation* folder, FileInfoList& fileInfos);
    // The offline engine's listing: the executed command, unread ("isOfflineGet" and
    // "isRealTime" set to "1" when asked). Its output names its answer's digest; an answer of
    // the digest known to the caller is not read (the output says so, with no records).
    static std::shared_ptr<CloudServiceCommand> getFolderInfo(const std::string& path, bool isOffline,
                                                              bool isRealTime, const std::string& knownAnswerDigest = {});
    // Rows from a listing command that already ran: its own records, typed and marked offline,
    // sorted ascending. 0 and the list untouched for no command.
    static int64_t getFolderInfoFromCmd(const CloudServiceCommand* command, FileInfoList& fileInfo);
    // Rows from a list of records, typed, marked offline and sorted ascending; always 0.
    static int64_t getFolderInfoFromArray(const FileInfoList* records, FileInfoList& fileInfo);
    // The name the offline lists sort a record by; nothing for no record.
    static std::optional<std::string> convertJobFolderName(const fileInformation* record);

    // A new list of the folder's records, listed silently under the activity overlay; after
    // success each record is editable exactly when its owner is the signed-in user.
    static FileInfoList getFolderFileList(const std::string& path, int64_t* errorCode);
    // The first record whose display name equals the name, ignoring case; nothing when none.
    static std::shared_ptr<fileInformation> fileWithName(const std::string& name, const FileInfoList& list);
    // The server path (unescaped) a listing of a key uses: the chosen upload folders for the
    // today and favourites keys, the root path of another virtual-root key, else the key itself.
    static std::string pathFromUk(const std::string& uk);
    // The run-time setting behind a key that stands for a chosen folder ("UK_TODAYALBUM",
    // "UK_TODAYMEMO", "UK_TODAYRECORDER", "UK_FVRTFOLDER"); nothing for other keys.
    static std::optional<std::string> uploadFolderOfKey(const std::string& uk);

    // The order of rows from stored data: folders first, then the shown names ascending.
    static bool compareFolderEntries(const fileInformation& a, const fileInformation& b);
};

}  // namespace qv
