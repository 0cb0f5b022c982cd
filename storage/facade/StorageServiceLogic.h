#pragma once
// The storage facade: the class operations through which every screen reaches the server,
// and the small texts and device utilities the screens share. No instances, no state.
//
// Display texts and images touch views and run on the main thread; the free-space
// operations are also called from the offline engine's thread and keep no state.
// The kind codes and row icons (FileKindIcons), the listing rules (FolderListRules), the
// folder listings (FolderListing), the searches (StorageSearch), the day's log
// (ActivityLogReader), the object lookups and offline keys (ObjectLookup) and the title path
// (TitlePath), the downloads (FileDownloads, ThumbnailDownloads), the uploads from memory
// (UploadOperations), the hand-over to other applications and mail (FileHandOver), the
// changes to the folder tree (FileOperations, CopyAndMove), the edit lock (FileLock), the
// viewer openers (ViewerOpeners) and the open-file dispatcher (OpenFileDispatcher) are
// offered here as the facade's own.
// Also: the offline listings (OfflineFolderListing), the offline copies (OfflineCopies), the
// briefcase (BriefCaseStore), the schedule (ScheduleOperations) and the phone book and calls
// (PhoneBookOperations).

#include "storage/schedule/ActivityLogReader.h"
#include "storage/offline/BriefCaseStore.h"
#include "storage/files/CopyAndMove.h"
#include "storage/files/FileDownloads.h"
#include "storage/files/FileHandOver.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/files/FileLock.h"
#include "storage/files/FolderListRules.h"
#include "storage/files/FileOperations.h"
#include "storage/files/FolderListing.h"
#include "storage/files/ObjectLookup.h"
#include "storage/opening/OpenFileDispatcher.h"
#include "storage/offline/OfflineCopies.h"
#include "storage/offline/OfflineFolderListing.h"
#include "storage/phonebook/PhoneBookOperations.h"
#include "storage/schedule/ScheduleOperations.h"
#include "storage/files/TitlePath.h"
#include "storage/files/StorageSearch.h"
#include "storage/files/ThumbnailDownloads.h"
#include "storage/files/UploadCommandBuilder.h"
#include "storage/files/UploadOperations.h"
#include "storage/opening/ViewerOpeners.h"
#include "platform/foundation/Types.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class View;
}  // namespace pf

namespace qv {

class CloudServiceCommand;
class NetPrintInfo;
class TaskInfo;
class fileInformation;

class StorageServiceLogic : public FileKindIcons,
                            public FolderListRules,
                            public FolderListing,
                            public StorageSearch,
                            public ActivityLogReader,
                            public ObjectLookup,
                            public TitlePath,
                            public FileDownloads,
                            public ThumbnailDownloads,
                            public UploadOperations,
                            public FileHandOver,
                            public FileOperations,
                            public CopyAndMove,
                            public FileLock,
                            public ViewerOpeners,
                            public OpenFileDispatcher,
                            public OfflineFolderListing,
                            public OfflineCopies,
                            public BriefCaseStore,
                            public ScheduleOperations,
                            public PhoneBookOperations {
public:
    StorageServiceLogic() = delete;

    // Posted when an upload folder was cleared; no object, no user information.
    static constexpr std::string_view kUploadSetClearBtnReset = "uploadSetClearBtnReset";

    // ---- display texts
    // "1023 B", "1.0 KB", "1.5 MB", "1.0 GB", "1.0 TB" (units of 1024, one decimal); a
    // negative count takes the byte form. The data hub shows sizes with this same function.
    static std::string formatFileSize(int64_t bytes);
    // A row's second line: "yyyy-MM-dd HH:mm", seven blanks and the size text, in the device's
    // calendar and zone; the copying progress while the server copies the record; nothing
    // without a record or a readable modification time.
    static std::optional<std::string> displayTime(const fileInformation* record);
    // Grey while the record is being copied, else the two-appearance black.
    static pf::Color displayTimeColor(const fileInformation* record);
    // The begin or end text of a schedule button: "Jan. 05, 2024 09:30", or
    // "2024年01月05日 09:30" in a Japanese locale. A label takes it as its text, a button as
    // its normal title; any other view, or none, is left alone.
    static void beginOrEndTimeSetTitleByButton(pf::View* target, int64_t year, int64_t month, int64_t day,
                                               int64_t hour, int64_t minute);
    // "family given"; only the given name (as it came) without a family name; only the
    // family name without a given name.
    static std::optional<std::string> getNameFromSei(const std::optional<std::string>& sei,
                                                     const std::optional<std::string>& mei);
    // True when the text holds a character outside ASCII; false for none or the empty text.
    static bool isZenKakuString(const std::optional<std::string_view>& text);
    // The view drawn at its bounds' size at one pixel per point; a null image for no view.
    static pf::Image imageWithScreenContents(const pf::View* view);

    // ---- upload folders of the per-user record
    // True when none of the four upload folders is set.
    static bool isNullALLUploadSet();
    // Clears the upload folder the record's key names ("UK_TODAYALBUM", "UK_TODAYMEMO",
    // "UK_TODAYRECORDER", "UK_FVRTFOLDER"); saves the record and posts
    // "uploadSetClearBtnReset" whatever the key.
    static void clearOneUploadSet(const fileInformation& record);

    // ---- offline thumbnails
    // "<server path>?thumbnail=<n>x<n>"
    static std::string offlineThumbnailURL(const std::string& serverPath, int64_t size);
    // That text with "/:?-=." percent-encoded, and ".jpg": a flat file name of the temporary
    // category "image".
    static std::string offlineThumbnailPath(const std::string& serverPath, int64_t size);

    // ---- the sign-in group
    // Posted after a sign-in that reached the server; object: the per-user record.
    static constexpr std::string_view kLoginEnd = "LOGIN_END";
    // User-info key of a pending push-token removal that names its address.
    static constexpr std::string_view kPushRemovalUrlKey = "Url";
    // Run modes of the command service.
    static constexpr int64_t kRunNow = 1;
    // How the facade hands a command to the command service (doCommand with a run mode).
    using CommandRunner = std::function<void(int64_t mode, const std::shared_ptr<CloudServiceCommand>& command)>;
    // Tests install one; without it the application's command service runs the command, and
    // without a service every command ends in 2.
    static void setCommandRunner(CommandRunner runner);
    // Runs the command on the installed runner, else on the application's command service;
    // without either the command ends in 2.
    static void runCommand(const std::shared_ptr<CloudServiceCommand>& command, int64_t mode);
    // The XML namespace of the storage server's answers.
    static std::string serverNamespace();

    // The code the latest failed sign-in or password change carried (13 when it carried none).
    static int64_t getLastErrorCode();
    // No failure yet, as at start-up: a test's sign-in meets no code an earlier test left.
    static void forgetLastErrorForTesting();
    // Connects and signs in with the record's identity; on success the record takes the
    // answer, is saved, and "LOGIN_END" is posted. Shows no alert.
    [[nodiscard]] static int64_t commonLogin(bool isAutoLogin);
    // Changes the password from the record's oldPass to theNewPass. Shows no alert.
    [[nodiscard]] static int64_t commonChangePassword(bool isLoginSuccess);
    // Signs the command service out and forgets the account's share-folder ids.
    static int64_t commonLogout();

    // ---- the persisted upload queue (the batch) of the command service
    // Starts the queue's worker when the user has not stopped it, the network is up and
    // something is queued; `force` first clears the user's stop and posts "BATCH_STARTED".
    // Always 1.
    static int64_t startBatch(bool force);
    // The user's stop: the worker stops and stays stopped until a forced start; posts
    // "BATCH_STOPED". Always 1.
    static int64_t forceStopBatch();
    // Whether the user has stopped the queue.
    static bool isForceStop();
    // Stops the worker (the user's stop stays as it is) and removes the entry with its command
    // file and upload file, or, without an entry, every entry, leaving their files.
    static void cancelCommand(const std::shared_ptr<TaskInfo>& entry);

    // ---- uploads
    // Queues the upload of a local file (UploadCommandBuilder::fileUpload at the current time)
    // and asks the command service to start its worker, which it does unless the uploads are
    // stopped, the network is down or the queue is empty. Answers 1 at once: the queue
    // reports how the upload went.
    static int64_t uploadFileByFile(const UploadCommandBuilder::FileUpload& upload);

    // ---- publish, net print, push tokens
    // On 1 the dictionary takes the answer's keys and "period".
    [[nodiscard]] static int64_t publishFile(const std::string& path, int64_t period, int64_t times,
                                             int64_t needPassword, pf::StringMap& resDictionary);
    // Registers the file with the print service and tells the user how it went.
    static int64_t netPrint(const std::string& path, const std::string& password, const std::string& day);
    // Appends the registered jobs; 2 for an empty, unreadable or refused answer.
    [[nodiscard]] static int64_t getNetPrintInfo(std::vector<std::shared_ptr<NetPrintInfo>>& list);
    // The records of a "/NETPRINT" list answer, appended in document order; 2 for an answer that
    // is empty, over kMaxServiceAnswerBytes or not XML, and for one whose root holds a
    // "faultString" text (then in `fault`, and no records).
    [[nodiscard]] static int64_t readNetPrintAnswer(std::string_view body, std::vector<std::shared_ptr<NetPrintInfo>>& list,
                                                    std::string& fault);
    // The largest publish or net-print answer the readers take.
    static constexpr size_t kMaxServiceAnswerBytes = 1024 * 1024;
    // 0 without sending for an empty token.
    static int64_t registerToken(const std::string& token);
    static int64_t deleteToken(const std::string& token);
    // Sends a removal kept from a registration; 0 without sending for no or an empty
    // dictionary, and for one whose address is not the configured storage server's (that
    // entry is deleted unsent).
    static int64_t deleteTokenFromXMLFile(const pf::Value& info);

    // ---- publish, net print and the password policy
    // The publish answer's "valid-day", "download-key" and "download-password" (the first of
    // each child of the root) under "validDay", "downloadUrl" and "downloadPassword"; a missing
    // element, or data that is not XML or over kMaxServiceAnswerBytes, leaves its key out.
    static pf::StringMap parsePublishXMLData(std::string_view data);
    // The text that tells the user how a net-print registration went, from the print
    // service's code: the refusal texts for -1 to -4, "Unknown type: <code>" for other
    // negative codes, the success text for 0 or more or a text that is not a number.
    static std::string netPrintResultMessage(const std::string& code);
    // The bulleted password rules of the server's policy (the configuration's
    // currentPasswordPolicy: minimum length, then flags for digit, letter, capital, symbol
    // and, optionally, differing from the previous password); nothing without rules.
    static std::optional<std::string> getPasswordPolicyContent();
    // The same for a given policy text.
    static std::optional<std::string> passwordPolicyContent(std::string_view policy);

    // ---- briefcase
    // Empties the offline engine's briefcase list (its entries' offline thumbnails go too)
    // and deletes the offline store's briefcase folder with the copies and the archive.
    static void deleteALLBriefCase();

    // ---- device
    // Free over total size of the file system holding Documents; -1 when unreadable.
    static float getFreeDiskspace();
    // Free megabytes of that file system; -1 when unreadable.
    static float getMBFreeDiskspace();
};

}  // namespace qv
