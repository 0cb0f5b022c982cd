#pragma once
// What the shared helpers reach of the application shell: the edition configuration, the one
// command service, the run-time settings and the per-user record held by the data hub, and
// the device kind.
// The shell sets the objects at start-up; until then the accessors answer none.

#include <functional>
#include <memory>

namespace pf {
class View;
class Window;
}  // namespace pf

namespace qv {

class AppConfig;
class CalendarDataManager;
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
};

}  // namespace qv
