#pragma once
// The app's answers to the application's life-cycle events. Every call has an empty default.

#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Screen.h"

#include <memory>
#include <string>

namespace pf {

class Application;
class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(Application& /*app*/, const Value& /*options*/) { return true; }
    virtual void applicationWillResignActive(Application& /*app*/) {}
    virtual void applicationDidBecomeActive(Application& /*app*/) {}
    virtual void applicationDidEnterBackground(Application& /*app*/) {}
    virtual void applicationWillEnterForeground(Application& /*app*/) {}
    virtual void applicationWillTerminate(Application& /*app*/) {}
    virtual void applicationDidReceiveMemoryWarning(Application& /*app*/) {}
    virtual bool openURL(Application& /*app*/, const std::string& /*url*/, const Value& /*options*/) { return false; }
    virtual unsigned supportedInterfaceOrientationsForWindow(Application& /*app*/, Window* /*window*/) {
        return InterfaceOrientationMaskAll;
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& /*app*/, const Bytes& /*token*/) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& /*app*/, const Error& /*error*/) {}
    virtual void didReceiveRemoteNotification(Application& /*app*/, const Value& /*userInfo*/) {}

    // The app's main window, as the delegate keeps it.
    std::shared_ptr<Window> window;
};

}  // namespace pf
