#pragma once
// The process's one data and session hub. It owns the command service (built from the
// connection settings, with the hub as its delegate), the per-user record, the login status
// and the working-offline mark, the offline engine and read log, the pending asynchronous
// commands and the folder screen that receives their thumbnails, the paste source, the month
// model (CalendarMonthModel) and the values several screens share. The application delegate
// creates it once on the main thread and keeps it as calDataManger for the life of the
// process; every other part reaches it through commonAppDelegate::calDataManger().
//
// Construction posts nothing: the login status starts at 0.
//
// Threads: the login status and the working-offline mark are atomics (the automatic sign-in
// and read-log loops read them from their own threads); the pending command list has its own
// mutex (appended on the thread that starts a thumbnail, read by the thumbnail loader,
// emptied on the main thread); requestFinished() runs on the main thread and hands the row
// update to the main queue. The month model and the screen-state values are main-thread only.

#include "config/CalendarMonthModel.h"

#include "CloudServiceSDK/CloudService/AtomicField.h"
#include "CloudServiceSDK/CloudService/CloudServiceDelegate.h"
#include "platform/graphics/Image.h"
#include "platform/time/ChangeSignal.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CloudServiceCommand;
class ConfigInfo;
class NetPrintInfo;
class FolderThumbnailTarget;
class HubListCaches;
class OffLineBatchThread;
class OffLineLog;
class QuorvaneCloudService;
class StorageServiceConfig;
class fileInformation;

class CalendarDataManager : public CalendarMonthModel,
                            public CloudServiceDelegate,
                            public std::enable_shared_from_this<CalendarDataManager> {
public:
    static constexpr std::string_view kLoginStatusChanged = "LOGIN_STATUS_CHANGED";
    // Result of the calendar refreshes while the server has switched the calendar off.
    static constexpr int64_t kCalendarDisabled = 17;
    // The proxy password's key in the keychain store; a value found under this key in the
    // user defaults (older versions kept it there) moves into the keychain store.
    static constexpr std::string_view kProxyPassKey = "ProxyPass_key";
    // Command kinds (userInfo) of finished commands.
    static constexpr int64_t kThumbnailCommand = 4;
    static constexpr double kThumbnailRowSide = 50;
    static constexpr std::string_view kThumbnailSizeKey = "50";

    enum LoginStatus : int64_t { kSignedOut = 0, kSignedIn = 1, kLoginFailed = 2 };

    // Builds the hub in the order start-up needs (today, function names, month records,
    // the per-user record loaded and settled, login status 0, the command service chain).
    // Needs the edition configuration installed (commonAppDelegate::config()).
    static std::shared_ptr<CalendarDataManager> create();
    // Turns no run loop (the hub may go in a setter, at a stretch's end or on any thread): the
    // offline engine, if its owner has not stopped it (stopOfflineEngine), is stopped here
    // without one.
    ~CalendarDataManager() override;
    CalendarDataManager(const CalendarDataManager&) = delete;
    CalendarDataManager& operator=(const CalendarDataManager&) = delete;

    // ---- the session
    int64_t loginStatus() const { return loginStatus_.load(); }
    // A change is stored, "LOGIN_STATUS_CHANGED" is posted (object: the hub) on the calling
    // thread, and the record notes it and is saved. The current value changes nothing.
    void setLoginStatus(int64_t status);
    std::atomic<bool> isForcedLogin{false};

    // ---- owned objects
    std::shared_ptr<QuorvaneCloudService> cloudSrv;
    // The connection settings the command service runs on.
    std::shared_ptr<StorageServiceConfig> storageConfig;
    std::shared_ptr<ConfigInfo> configDefine;
    AtomicField<std::shared_ptr<OffLineBatchThread>> offlineThread;
    // Stops the offline engine's threads and joins them: what the hub's owner does before it
    // lets the hub go. The engine stays stopped; nothing without one.
    void stopOfflineEngine();
    std::shared_ptr<OffLineLog> offlineLog;
    // The lists the calendar, phone-book and call screens share (HubListCaches, made through
    // HubListCachesSeam); nothing while the storage room has not installed its maker.
    std::shared_ptr<HubListCaches> listCaches;

    // ---- pending asynchronous commands (thumbnails)
    void addToDoCommand(std::shared_ptr<CloudServiceCommand> command);
    size_t toDoCount() const;
    std::vector<std::shared_ptr<CloudServiceCommand>> toDoArray() const;
    // Counts every command that leaves the list (after the list's lock is let go): a thread
    // waiting for fewer commands in flight waits on it, without holding the hub.
    std::shared_ptr<pf::ChangeSignal> toDoLeft() const { return toDoLeft_; }
    // The delegate callback of the command service, for every queued or batch command; on
    // the main thread. Commands the hub did not start are ignored.
    void requestFinished(const std::shared_ptr<CloudServiceCommand>& command) override;
    AtomicField<std::weak_ptr<FolderThumbnailTarget>> albumView;

    // ---- the paste source
    AtomicField<std::shared_ptr<fileInformation>> copyingSourceFileInfo;
    AtomicField<std::optional<std::string>> copyingSourceID;

    // ---- values several screens share (main thread)
    std::vector<std::shared_ptr<fileInformation>> picArray;
    std::vector<std::string> faceNameArray;
    bool noNeedRefresh = false;
    std::atomic<bool> noNeedRefreshPhoneIn{false};
    std::atomic<bool> noNeedRefreshPhoneOut{false};
    bool saveSucceed = false;
    bool netprintArrayNeedRefresh = true;
    std::vector<std::shared_ptr<NetPrintInfo>> netprintArray;  // the net-print registrations listed last
    std::atomic<int64_t> useNewMemoUIFlag{400};
    int64_t binderSortType = 7;
    int64_t chatSortType = 7;
    std::optional<std::string> currentBinderName;
    std::optional<std::string> currentChatRoomFullPath;
    AtomicField<std::optional<std::string>> chatContentLastRequestTime;
    // The phone book's chosen group; the cube sets 0 before it opens the phone book.
    int64_t currentGroupIndex = 0;
    void setCurrentGroupIndex(int64_t index) { currentGroupIndex = index; }
    int64_t currentSegmentSelectIndex = 0;
    std::optional<std::string> currentBranchDepartName;
    bool isFromPhoneBookEditView = false;
    std::optional<std::string> shareTarget1;
    std::optional<std::string> shareTarget2;
    std::optional<std::string> shareTarget3;

    // ---- the calendar
    // 17 while the calendar is switched off; otherwise the three months' marks are read
    // through the storage facade's reader, which the storage room installs at start-up
    // (2, failed, while none is).
    int64_t refreshEventSummary();
    static void installEventSummaryReader(EventSummaryReader reader);

    // ---- class operations
    // The phone book's tab index of a reading (KanaIndex): the kana rows, or the Latin letters.
    static int64_t getKanaIndexFromString(std::string_view text);
    static int64_t getKanaIndexFromStringForEnglish(std::string_view text);
    // The size text of the file lists ("1023 B", "1.5 KB" … "TB"); the storage facade's too.
    static std::string formatFileSize(int64_t bytes);
    // An HTTP date ("GMT" in any case) as the local "timestamp_calendar_log" text of hour,
    // minute and second; any other text as it is.
    static std::string gmtToHHMMSS(const std::string& text);
    // The same with year, month, day, hour, minute and second ("custom_year_month_day3").
    static std::string gmtToLongTime(const std::string& text);
    // The image redrawn upright at its own pixel size; never scaled. Null for a null image.
    static pf::Image scaleAndRotateImage(const pf::Image& image);

    // The connection settings of the command service: the edition's values, the user
    // defaults' addresses, the proxy password from the keychain store.
    static std::shared_ptr<StorageServiceConfig> makeStorageServiceConfig(const ConfigInfo& record);

private:
    CalendarDataManager();
    void loadRecord();
    void initCloudService();
    // Answers commonAppDelegate's session questions from this hub's record and settings.
    void installSessionQueries();
    void deliverThumbnail(const CloudServiceCommand& command);
    bool removeToDoCommand(const CloudServiceCommand* command);

    std::atomic<int64_t> loginStatus_{kSignedOut};
    mutable std::mutex toDoLock_;
    std::vector<std::shared_ptr<CloudServiceCommand>> toDoArray_;
    const std::shared_ptr<pf::ChangeSignal> toDoLeft_ = std::make_shared<pf::ChangeSignal>();
};

}  // namespace qv
