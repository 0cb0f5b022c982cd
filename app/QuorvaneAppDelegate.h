#pragma once
// The application delegate, the one root object of the process. Launch builds the root
// objects in a fixed order (edition configuration, device identity, run-time settings, the
// sign-out countdown, the two background loops, the data and session hub with its command
// service), prepares the connection settings in the user defaults, cleans the temporary
// folder, shows the login screen in a QVNavigationController with the activity overlay over
// it, and asks for consent when the edition wants it. It then answers the life-cycle events,
// watches the user defaults for changed server addresses, and offers every part of the
// system the overlay and the session's end through the facade (commonAppDelegate).
//
//   launch: version key → bin files → push permission → launch payload → cube folder →
//           commonInit → connection defaults → temporary files → hub → countdown → overlay →
//           address check → batch queue → observers → window → consent
//
// The delegate and its root objects live until the process ends; its termination stops and
// joins their background work (the loops, the offline engine, the command service's batch
// worker, queued commands, reachability watch and queue writer), after which main() ends the
// dispatch queues' threads. The session's services of
// app/shell do the work behind its calls: the forced logout (ForcedLogout), the server's
// feature switches (ServerSwitches), push notifications (PushNotifications) and documents
// from other applications (ReceivedDocuments).
//
// Threads: everything runs on the main thread except the two loops, the user-defaults check
// (on the writer's thread; it hands changes to the main thread) and the members documented
// as atomics (sleepFlag, commonSettings, the hub reference, activeDate, the upload list).

#include "common/ApplicationShell.h"
#include "common/PlovikAlertViewDelegate.h"

#include "CloudServiceSDK/CloudService/AtomicField.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ApplicationDelegate.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class ActivityOverlay;
class AppConfig;
class AutoSignOutTimer;
class BackgroundLoops;
class ForcedLogout;
class PushNotifications;
class ReceivedDocuments;
class ServerSwitches;
class CalendarDataManager;
class QVNavigationController;
class QVPasswordChange;
class QuorvaneCloudService;
class Settings;

class QuorvaneAppDelegate : public pf::ApplicationDelegate,
                            public ApplicationShell,
                            public PlovikAlertViewDelegate,
                            public std::enable_shared_from_this<QuorvaneAppDelegate> {
public:
    using Step = std::function<void()>;

    static constexpr std::string_view kSettingsVersionKey = "settings_version_key";
    static constexpr std::string_view kRemoteNotificationLaunchKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr int64_t kConsentDialogTag = 130000;
    // Below this much free memory a memory warning tells the user (6 MiB).
    static constexpr uint64_t kLowMemoryBytes = 6291456;
    static constexpr double kConsentLoginDelaySeconds = 0.1;

    static std::shared_ptr<QuorvaneAppDelegate> create();
    ~QuorvaneAppDelegate() override;
    QuorvaneAppDelegate(const QuorvaneAppDelegate&) = delete;
    QuorvaneAppDelegate& operator=(const QuorvaneAppDelegate&) = delete;

    // sharedAppDelegate: the delegate commonInit stored; before any launch, one made on first
    // use (screens under test reach the delegate's services without a launch).
    static std::shared_ptr<QuorvaneAppDelegate> sharedAppDelegate();
    static QuorvaneAppDelegate& shared() { return *sharedAppDelegate(); }

    // ---- launch
    bool didFinishLaunchingWithOptions(pf::Application& app, const pf::Value& options) override;
    void commonInit();
    void showPersonalConfidentialInfoDialog();
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;

    // ---- life cycle
    void applicationWillResignActive(pf::Application& app) override;
    void applicationDidBecomeActive(pf::Application& app) override;
    void applicationDidEnterBackground(pf::Application& app) override;
    void applicationWillEnterForeground(pf::Application& app) override;
    void applicationWillTerminate(pf::Application& app) override;
    void applicationDidReceiveMemoryWarning(pf::Application& app) override;
    unsigned supportedInterfaceOrientationsForWindow(pf::Application& app, pf::Window* window) override;

    // ---- push notifications and documents from other applications
    void didRegisterForRemoteNotificationsWithDeviceToken(pf::Application& app, const pf::Bytes& token) override;
    void didReceiveRemoteNotification(pf::Application& app, const pf::Value& userInfo) override;
    bool openURL(pf::Application& app, const std::string& url, const pf::Value& options) override;
    std::shared_ptr<PushNotifications> pushNotifications() const { return push_; }
    std::shared_ptr<ReceivedDocuments> receivedDocuments() const { return received_; }

    // ---- the connection settings in the user defaults
    // Observer of every user-defaults change: on a difference between the defaults and the
    // settings in effect, doRefreshSetting on the main thread, as a main-queue task of its own
    // (never inside the write's notification). Muted while commonSettings.
    void checkSetting();
    // Signs out, applies the defaults' settings to the command service and forces a logout.
    void doRefreshSetting();
    // User-defaults writes that checkSetting ignores.
    void setCommonStandardUserDefaultsObject(const pf::Value& value, const std::string& key);
    void removeObjectCommonStandardUserDefaultsKey(const std::string& key);

    // ---- root objects
    std::shared_ptr<QVPasswordChange> passwordChange() const override;
    void setPasswordChange(std::shared_ptr<QVPasswordChange> prompt);
    std::shared_ptr<AppConfig> config() const { return config_; }
    std::shared_ptr<Settings> settings() const { return settings_; }
    std::shared_ptr<AutoSignOutTimer> autoSignOutTimer() const override { return autoSignOutTimer_; }
    std::shared_ptr<CalendarDataManager> calDataManger() const { return calDataManger_.get(); }
    std::shared_ptr<QuorvaneCloudService> cloudSrv() const;
    // The window's root navigation controller; nil before the window exists.
    std::shared_ptr<QVNavigationController> rootNavigation() const;
    bool isIPhone() const { return true; }
    bool isIPad() const { return false; }
    bool canUseTrashByAppDelegate() const override;

    AtomicField<pf::Date> activeDate;
    std::atomic<bool> sleepFlag{false};
    std::atomic<bool> commonSettings{false};
    void setCommonSettings(bool muted) override { commonSettings = muted; }
    AtomicField<std::optional<std::string>> currentURL;

    // ---- the activity overlay
    ActivityOverlay& overlay() { return *overlay_; }
    void showActivitor(const std::string& title) override;
    void showActivitorWithCancelButton(const std::string& title) override;
    void showActivitor() override;
    void showActivitor2(const std::string& title) override;
    void showActivitor2Process(double progress) override;
    void showActivitorLoadingWithCancelButton() override;
    void showActivitorWithCancelButton() override;
    void hideActivitor() override;
    void startTimer();
    void stopTimer() override;
    void setCurrentCmd(std::shared_ptr<CloudServiceCommand> command) override;

    // ---- the session
    // The teardown (once launched), then the installed steps in the order they were added (a
    // step may add steps; the ones present at the call run). It leaves the screens to its caller.
    void forceLogout() override;
    void addForceLogoutStep(Step step);
    int forceLogoutCalls() const { return forceLogoutCalls_.load(); }
    // The hop for events from any thread (see ForcedLogout): one teardown on the main queue,
    // unless the login screen is on top there, then back to the login screen.
    void forceLogoutWithNotification(const pf::Notification* notification);
    void registPushNotification() override;
    int pushRegistrations() const { return pushRegistrations_.load(); }
    // The payload of a launch caused by a remote notification.
    void handleRemoteNotif(const pf::Value& payload);
    // While the hub's login status is 1; any thread.
    bool canUploadOfflineLog() const override;

    // ---- files being uploaded; any thread
    std::vector<std::string> commonUploadingFileArray() const override;
    void addUploadingFile(const std::string& path) override;
    void removeUploadingFile(const std::string& path) override;
    bool holdsReceivedDocument() const override;
    void deleteImportedFiles() override;

    // ---- screens
    std::shared_ptr<pf::View> rootview() const override;
    void changePrevViewIDBeforeGotoFileList(std::optional<std::string> title) override;
    std::optional<std::string> prevViewIDBeforeGotoFileList() const override;
    void setCalendarController(std::weak_ptr<pf::ViewController> screen) override { calendarController_ = std::move(screen); }
    std::shared_ptr<pf::ViewController> calendarController() const override { return calendarController_.lock(); }

    // ---- handing a file to another application; main thread
    void setStrongUIDocumentInteractionController(std::shared_ptr<pf::DocumentInteractionController> controller) override;
    std::shared_ptr<pf::DocumentInteractionController> diCtrl() const override { return diCtrl_; }
    std::shared_ptr<pf::View> viewUseOpenUIDocumentInteractionController() const override;

    // Forgets the records, the steps and the prompt, puts a fresh overlay in place, empties the
    // alert queue and the sign-in's last error (tests).
    void resetForTesting();

private:
    QuorvaneAppDelegate();
    void registerConnectionDefaults();
    void buildHub();
    void observeUserDefaults();
    void showLoginWindow();
    // Marks the offline engine's screen locked and saves its jobs under its job lock.
    void saveOfflineJobs();
    // The forced logout and the server switches, built in commonInit.
    void startSessionServices();
    bool automaticSignInIsComing() const;
    // activeDate = now (launch, return to the foreground, offline data deleted).
    void markActivation();

    std::shared_ptr<QVPasswordChange> passwordChange_;
    std::shared_ptr<AppConfig> config_;
    std::shared_ptr<Settings> settings_;
    std::shared_ptr<AutoSignOutTimer> autoSignOutTimer_;
    AtomicField<std::shared_ptr<CalendarDataManager>> calDataManger_;
    std::unique_ptr<ActivityOverlay> overlay_;
    std::unique_ptr<BackgroundLoops> loops_;  // stopped and joined first when the delegate goes
    const std::shared_ptr<PushNotifications> push_;
    const std::shared_ptr<ReceivedDocuments> received_;
    std::shared_ptr<ServerSwitches> switches_;
    std::shared_ptr<ForcedLogout> forcedLogout_;
    std::vector<pf::ScopedObserver> observers_;

    mutable std::mutex uploadingLock_;
    std::vector<std::string> uploadingFileArray_;
    AtomicField<std::optional<std::string>> prevViewIDBeforeGotoFileList_;
    std::weak_ptr<pf::ViewController> calendarController_;            // main thread
    std::shared_ptr<pf::DocumentInteractionController> diCtrl_;        // main thread

    std::atomic<bool> refreshingSettings_{false};  // main thread writes, any thread reads
    std::atomic<bool> refreshQueued_{false};       // a refresh waits on the main queue
    bool settingsDifferFromDefaults() const;
    std::atomic<int> forceLogoutCalls_{0};
    std::atomic<int> pushRegistrations_{0};
    std::vector<Step> forceLogoutSteps_;
};

}  // namespace qv
