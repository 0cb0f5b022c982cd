#pragma once
// The running application: its delegate, state and life-cycle events, windows, status bar,
// badge, remote-notification registration and outside URLs (recorded, never opened).
//
// States: (not running) → launch → Active ⇄ Inactive → Background → (foreground) → Active.
// Each change calls the delegate, then posts the matching notification.

#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Screen.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class ViewController;
class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

inline constexpr std::string_view kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr std::string_view kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr std::string_view kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr std::string_view kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr std::string_view kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr std::string_view kApplicationSignificantTimeChangeNotification =
    "UIApplicationSignificantTimeChangeNotification";
inline constexpr std::string_view kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

class Application {
public:
    static Application& shared();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    // ---- life cycle (tests and the app's main loop drive these)
    ApplicationState applicationState() const { return state_; }
    bool isLaunched() const { return launched_; }
    bool launch(const Value& options = {});
    void resignActive();
    void becomeActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    void receiveMemoryWarning();

    // ---- windows
    std::shared_ptr<Window> keyWindow() const { return keyWindow_; }
    void setKeyWindow(const std::shared_ptr<Window>& window);
    const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }
    void removeWindow(const Window* window);
    // The controller a person sees in the key window.
    std::shared_ptr<ViewController> topViewController() const;
    // In `window`: the last controller of the presentation chain that covers the screen.
    static std::shared_ptr<ViewController> topFullScreenController(const Window& window);

    // ---- outside URLs
    bool canOpenURL(const std::string& url) const;
    // Recorded; returns whether an app would take it.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setOpenableSchemes(std::set<std::string> schemes) { openableSchemes_ = std::move(schemes); }
    // A URL sent to this app by another: asks the delegate.
    bool handleOpenURL(const std::string& url, const Value& options = {});

    // ---- status bar and screen
    InterfaceOrientation statusBarOrientation() const { return Screen::main().orientation(); }
    // Rotates when the visible controller supports the orientation; returns whether it did.
    bool setStatusBarOrientation(InterfaceOrientation orientation);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }
    // 20 points high (44 on the taller phones), 0 when hidden or in landscape.
    Rect statusBarFrame() const;
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }

    // ---- badge and remote notifications
    int64_t applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(int64_t number) { badgeNumber_ = number < 0 ? 0 : number; }
    void registerForRemoteNotifications() { registeredForRemote_ = true, ++registrationRequests_; }
    void unregisterForRemoteNotifications() { registeredForRemote_ = false; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    int remoteNotificationRegistrationRequests() const { return registrationRequests_; }
    // The push service answers a registration (tests and the emulator's push channel call these).
    void deliverDeviceToken(const Bytes& token);
    void failRemoteNotificationRegistration(const Error& error);
    void receiveRemoteNotification(const Value& userInfo);

    // Back to a fresh, not launched application with no windows (tests call it between cases).
    void reset();

private:
    Application() = default;
    void changeState(ApplicationState state);
    void post(std::string_view name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool launched_ = false;
    std::shared_ptr<Window> keyWindow_;
    std::vector<std::shared_ptr<Window>> windows_;
    std::vector<std::string> openedURLs_;
    std::set<std::string> openableSchemes_ = defaultOpenableSchemes();
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool idleTimerDisabled_ = false;
    bool networkActivity_ = false;
    int64_t badgeNumber_ = 0;
    bool registeredForRemote_ = false;
    int registrationRequests_ = 0;

    static std::set<std::string> defaultOpenableSchemes() { return {"http", "https", "tel", "mailto", "sms"}; }
};

}  // namespace pf
