#pragma once
// What the shared helpers reach of the application shell: the edition configuration, the one
// command service, the run-time settings and the per-user record held by the data hub, and
// the device kind; and what it forwards to the running application delegate (object()): the
// activity overlay, the session's end, the files being uploaded, the screens on top.
// The shell sets the objects at start-up; until then the accessors answer none. Without an
// application delegate that is an ApplicationShell, the forwarding calls do nothing and
// answer none.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class DocumentInteractionController;
class Image;
class View;
class ViewController;
class Window;
struct Error;
}  // namespace pf

namespace qv {

class AppConfig;
class ApplicationShell;
class AutoSignOutTimer;
class CalendarDataManager;
class CloudServiceCommand;
class QVPasswordChange;
class QuorvaneCloudService;
class Settings;
class ConfigInfo;

class commonAppDelegate {
public:
    commonAppDelegate() = delete;

    // The application delegate's main window; nil before start-up has made it.
    static std::shared_ptr<pf::Window> window();
    // The view of the window's root view controller; nil without window or root.
    static std::shared_ptr<pf::View> rootViewWindow();

    // The device kind, from the platform's user-interface idiom (a phone unless a test says
    // otherwise).
    static bool isIPad();
    static bool isIPhone() { return !isIPad(); }

    // The edition configuration, created first at start-up (EditionFactory::createConfig()).
    static std::shared_ptr<AppConfig> config();
    static void setConfig(std::shared_ptr<AppConfig> config);

    // Whether the network can be reached, as the storage client's network status tells it;
    // until the shell installs that answer, the platform's internet reachability.
    static bool networkReachable();
    static void setNetworkReachability(std::function<bool()> probe);

    static std::shared_ptr<QuorvaneCloudService> cloudSrv();
    static void setCloudSrv(std::shared_ptr<QuorvaneCloudService> service);

    static std::shared_ptr<Settings> settings();
    static void setSettings(std::shared_ptr<Settings> settings);

    static std::shared_ptr<ConfigInfo> configDefine();
    static void setConfigDefine(std::shared_ptr<ConfigInfo> record);

    // The data and session hub (the spelling is the one every part uses).
    static std::shared_ptr<CalendarDataManager> calDataManger();
    static void setCalDataManger(std::shared_ptr<CalendarDataManager> hub);

    // True while no session is marked as signed in (the per-user record's isUserLogining is
    // 0); true until the hub answers it.
    static bool isLoginViewStatus();
    // Whether the sign-in under way was started from the login button (the storage
    // configuration's isPressButtonLogin); false until the hub answers it.
    static bool isPressButtonLoginStatus();
    // The hub installs both answers when it is created.
    static void setSessionQueries(std::function<bool()> isLoginView, std::function<bool()> isPressButtonLogin);

    // ---- forwarded to the running application delegate, fetched anew at every call
    static std::shared_ptr<ApplicationShell> object();

    // The activity overlay: "word_loading" with the progress timer; a given (localised) title
    // with the timer; "word_proc_loading" or "word_loading" with the timer and the close button.
    static void showActivitor();
    // The overlay with a screen's own (localised) title, without the timer.
    static void showActivitor(const std::string& title);
    static void showActivitor2(const std::string& title);
    static void showActivitor2Process(double progress);
    static void showActivitorLoadingWithCancelButton();
    static void showActivitorWithCancelButton();
    static void showActivitorWithCancelButton(const std::string& title);
    static void hideActivitor();
    static void stopTimer();
    // The command whose progress the overlay shows (nil: none).
    static void setCurrentCmd(std::shared_ptr<CloudServiceCommand> command);

    // The teardown of the session.
    static void forceLogout();
    static void registPushNotification();
    // The application-wide password-change prompt; nil without a delegate.
    static std::shared_ptr<QVPasswordChange> passwordChange();
    // The session time-out countdown of the running application; none without one.
    static std::shared_ptr<AutoSignOutTimer> autoSignOutTimer();
    // Whether the offline read log may be sent (a user is signed in).
    static bool canUploadOfflineLog();

    // Server paths of the files being uploaded; isUploading compares whole strings, case
    // included.
    static bool isUploading(const std::string& path);
    static std::vector<std::string> commonUploadingFileArray();

    // The view of the screen on top of the root navigation.
    static std::shared_ptr<pf::View> rootview();
    static void changePrevViewIDBeforeGotoFileList(std::optional<std::string> title);
    static void addQVPhoneView();
    static void addQVPhoneViewAndDialPhoneNumber(const std::string& number);
    static void selectRightTabWithName(const std::string& name);

    // The month calendar screen: it registers itself when it is made; held weakly, nil once
    // it is gone or without a delegate.
    static void setCalendarController(std::weak_ptr<pf::ViewController> screen);
    static std::shared_ptr<pf::ViewController> calendarController();

    // ---- handing a file to another application (main thread)
    // The delegate keeps the controller alive while its open-in menu shows; nil lets it go.
    static void setStrongUIDocumentInteractionController(std::shared_ptr<pf::DocumentInteractionController> controller);
    // The view the open-in menu is presented from (the window's root view controller's).
    static std::shared_ptr<pf::View> viewUseOpenUIDocumentInteractionController();

    // Thumbnails by key: the delegate keeps none, so always nil; the thumbnail download works
    // without one.
    using ThumbnailImageTable = std::map<std::string, pf::Image>;
    static std::shared_ptr<ThumbnailImageTable> getThumbnailImageTable() { return nullptr; }

    // The error a caller stops with and then shows the reason of: `name` is its domain,
    // `errorMessage` its message, with no details. The caller returns it up to where it is
    // shown (nothing is thrown).
    [[nodiscard]] static pf::Error throwError(const std::string& name, const std::string& errorMessage);
};

}  // namespace qv
