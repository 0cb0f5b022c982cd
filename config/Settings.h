#pragma once
// The run-time settings of the process, and the intake of most server policy.
//
// Policy: the storage adaptor posts one notification per policy header of every answer, on
// the thread that ran the request; Settings takes each value in there and keeps it in the
// per-user record (saved when it changed) or in memory, as the table in Settings.cpp says.
// The switches of binders, chat and notifications are taken only while a session is marked
// as signed in or a sign-in from the login button is under way.
//
// Also: the upload folders of the four upload categories with their dated defaults, the
// folders the server marked read-only (and the records inside them), the state of the file
// being opened, and the hand-over of a file to another application.
//
// Threads: the values the intake writes are atomics or AtomicFields, and the read-only
// folder list has its own mutex; the upload-category choice and the hand-over callbacks
// are main-thread only. One instance, created at start-up before the hub, lives as long as
// the process.

#include "CloudServiceSDK/CloudService/AtomicField.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/DocumentInteractionControllerDelegate.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class fileInformation;

class Settings : public std::enable_shared_from_this<Settings>, public pf::DocumentInteractionControllerDelegate {
public:
    static constexpr std::string_view kNotificationDisableShareChanged = "NOTIFICATION_DISABLE_SHARE_CHANGED";
    static constexpr std::string_view kNotificationUpdateSettingViewController =
        "NOTIFICATION_UPDATE_SETTING_VIEW_CONTROLLER";
    static constexpr std::string_view kNotificationStatusWillRefresh = "NOTIFICATION_STATUS_WILL_REFRESH";
    static constexpr std::string_view kDefaultFavoriteFolder = "/FOLDER/.Favorite.";
    static constexpr int64_t kNewMemoLevel = 200;

    // Observes every policy notification it takes in (the call-recording one only on a phone).
    static std::shared_ptr<Settings> create();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // ---- values held in memory
    std::atomic<int64_t> disableWebDownload{-1};  // −1 until the server sent one
    std::atomic<bool> autoDeviceRegist{false};
    std::atomic<int64_t> pdfImageViewerPageCount{0};  // −1 for an empty value
    AtomicField<std::optional<std::string>> exportTmpFileName;
    AtomicField<std::shared_ptr<fileInformation>> exportFileInfo;
    AtomicField<std::shared_ptr<fileInformation>> currentFileInfo;
    AtomicField<std::optional<std::string>> remotePathOfCurrentFile;
    AtomicField<std::optional<std::string>> localPathOfCurrentFile;
    AtomicField<std::optional<std::string>> initialContentOfCurrentFile;
    AtomicField<std::shared_ptr<fileInformation>> readOnlyInfo;
    std::atomic<bool> isNotRefreshWhenOpenUpdatedFile{false};
    std::atomic<bool> isNotUseCacheForPDFFirst{false};

    // ---- upload folders
    // The categories chosen in the upload-folder dialog: 0 album, 1 memo book, 2 recorder,
    // 3 favourites folder. Main thread.
    std::vector<int64_t> selectedUploadCategoryIndexes{0};
    // The four localised category names, in index order.
    static std::vector<std::string> uploadCategories();
    // Sets the chosen categories' folders to the path, saving after each index.
    void saveUploadFolder(const std::string& path);
    // The folder the user chose for the category, "" for its default.
    std::string chosenUploadFolder(int64_t index) const;
    // Clears the listed categories' folders, saving after each.
    void clearUploadFolder(const std::vector<int64_t>& indexes);
    // The record's folder, else "/FOLDER/Photos" (Memo, Recorder) and today as "yyyy/MM/dd".
    std::string uploadFolderOfAlbum() const;
    std::string uploadFolderOfMemo() const;
    std::string uploadFolderOfRecorder() const;
    // The record's folder, else "/FOLDER/.Favorite.".
    std::string uploadFolderOfFvrt() const;

    // ---- read-only folders
    // Marks the record read-only when it is the backup folder or lies in a remembered
    // read-only folder; remembers a read-only folder, and forgets a writable one when asked.
    void processReadOnlyOfFileInfo(fileInformation& record, bool isRemoveReadOnlyPath);
    // Forgets every remembered path that is not the folder-form path of one of the records.
    void removeOldReadOnlyOfFileInfo(const std::vector<std::shared_ptr<fileInformation>>& records);
    bool folderIsReadOnly(const std::string& path) const;
    std::vector<std::string> readonlyPaths() const;
    // Replaces the remembered read-only folders whole.
    void setReadOnlyPaths(std::vector<std::string> paths);
    // True when the path equals the read-only path or lies below it.
    static bool hasPrefixPath(const std::string& path, const std::string& readonlyPath);

    // ---- handing a file to another application (main thread)
    // Settings is the delegate of the controller that offers the open-in copy
    // (exportTmpFileName). When the other application has the file, or the menu closes
    // without a pick, the copy is deleted (only ever a file below the temporary "export"
    // folder, checked on the canonical paths) and the application delegate lets the
    // controller go.
    // Whether a hand-over to an application is under way (set when sending begins; the
    // open-in operation clears it).
    static std::atomic<bool>& isSendingToApplication();
    void willBeginSendingToApplication(pf::DocumentInteractionController& controller,
                                       const std::string& application) override;
    void didEndSendingToApplication(pf::DocumentInteractionController& controller,
                                    const std::string& application) override;
    // Does nothing while sending (the end cleans up).
    void documentInteractionControllerDidDismissOpenInMenu(pf::DocumentInteractionController& controller) override;

    // ---- what the server's switches do above the configuration
    // Deletes every briefcase copy when the server switches the briefcase off: the storage
    // facade's deleteALLBriefCase, which the storage room installs at start-up.
    using BriefCaseEraser = std::function<void()>;
    static void installBriefCaseEraser(BriefCaseEraser eraser);

private:
    struct IntakeRow;
    Settings() = default;
    void observe();
    static const std::vector<IntakeRow>& intakeTable();

    // Intake of each policy value.
    void takeSavePassword(const std::string& value);
    void takeDisableWebDownload(const std::string& value);
    void takeAutoDeviceRegist(const std::string& value);
    void takePdfPageCount(const std::string& value);
    void takeChangePasswordEnable(const std::string& value);
    void takeEnableMail(const std::string& value);
    void takeWebPublishMaxFileSize(const std::string& value);
    void takeWebPublishMaxDay(const std::string& value);
    void takeWebPublishMaxCount(const std::string& value);
    void takeWebPublishInitDay(const std::string& value);
    void takeWebPublishInitCount(const std::string& value);
    void takeDisableAcceptFileFromOtherApp(const std::string& value);
    void takeDisableSendFileToOtherApp(const std::string& value);
    void takeEnablePDFViewer(const std::string& value);
    void takeDisablePDFNote(const std::string& value);
    void takeDisableOffLineLog(const std::string& value);
    void takeDisableCallLog(const std::string& value);
    void takeDisableShare(const std::string& value);
    void takeUseNewMemoUI(const std::string& value);
    void takeCurrentServerVersion(const std::string& value);
    void takeCurrentPasswordPolicy(const std::string& value);
    void takeDisableOfflineBriefCase(const std::string& value);
    void takeEnableOfflineBriefCase(const std::string& value);
    void takeTimeOfflineBriefCase(const std::string& value);
    void takeRequiredCallRecording(const std::string& value);
    void takeDisableBinder(const std::string& value);
    void takeDisableChat(const std::string& value);
    void takeEnableNotification(const std::string& value);
    void takeLastAccessTime(const std::string& value);

    void makeDeviceIdWhenMissing();
    static void resetAnnotations();
    std::string uploadFolderOr(const AtomicField<std::string>& field, std::string_view root) const;
    void deleteExportFile();
    void endHandOver();

    mutable std::mutex readonlyLock_;
    std::vector<std::string> readonlyPaths_;
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv
