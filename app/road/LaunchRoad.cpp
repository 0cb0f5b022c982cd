// The launch stretch: the application starts through its delegate in a fresh sandbox whose
// connection settings name the server (as the system's settings application would have
// stored them), and comes up on the login screen; each step prints its result, and the
// screen is drawn into the "launch" folder of the output folder.
#include "app/road/Road.h"

#include "app/QuorvaneAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/KeyChainSave.h"
#include "screens/ActivityOverlay.h"
#include "screens/QVNavigationController.h"
#include "signin/LoginViewController.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <memory>

namespace qv::road {

namespace {

void launchStep(const char* what, const std::string& result) { std::printf("launch       %-34s %s\n", what, result.c_str()); }

}  // namespace

bool launchOntoLoginScreen(const Context& context) {
    const auto [delegate, launched] = launchInFreshSandbox(context, "launch-home");
    launchStep("fresh sandbox", "launch-home, beside the first");
    launchStep("launched through the delegate", launched ? "yes" : "NO");
    const auto hub = delegate->calDataManger();

    pf::Driver driver(delegate->window);
    driver.settle();
    launchStep("settings version", pf::UserDefaults::standard().stringForKey("settings_version_key").value_or("(none)"));
    launchStep("device UUID in the keychain", KeyChainSave::readUUID().value_or("(none)"));
    launchStep("server in effect", hub->storageConfig->connectUrl.get());
    const auto navigation = delegate->rootNavigation();
    const bool onLogin = navigation && navigation->topIs<LoginViewController>();
    launchStep("login screen on top", onLogin ? "yes" : "NO");
    launchStep("overlay in the window", delegate->overlay().activityBack()->superview() == delegate->window ? "yes" : "NO");
    const auto alert = driver.visibleAlert();
    launchStep("alert", alert ? alert->title() : std::string("none"));

    const Drawing login = drawWindow(*delegate->window, stretchFolder(context, "launch"), "login");
    launchStep("drawn login", login.shown);

    pf::Application::shared().terminate();
    return launched && onLogin && !alert;
}

}  // namespace qv::road
