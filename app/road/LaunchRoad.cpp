// The launch stretch: the application starts through its delegate in a fresh sandbox whose
// connection settings name the server (as the system's settings application would have
// stored them), and comes up on the login screen; each step prints its result, and the
// screen is drawn into the "launch" folder of the output folder.
#include "app/road/Road.h"

#include "app/ActivityOverlay.h"
#include "app/QVNavigationController.h"
#include "app/QuorvaneAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/KeyChainSave.h"
#include "config/LoginViewController.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace qv::road {

namespace {

void step(const char* what, const std::string& result) { std::printf("launch       %-34s %s\n", what, result.c_str()); }

}  // namespace

// "http://127.0.0.1:PORT" → host and port in the user defaults, as the settings application keeps them.
void storeServerAddress(const std::string& server) {
    const auto hostStart = server.find("://");
    const std::string rest = hostStart == std::string::npos ? server : server.substr(hostStart + 3);
    const auto colon = rest.rfind(':');
    const std::string host = rest.substr(0, colon);
    const std::string port = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    auto& defaults = pf::UserDefaults::standard();
    defaults.setString(host, std::string(StorageServiceConfig::kServerIPKey));
    defaults.setString(port, std::string(StorageServiceConfig::kServerPortKey));
    defaults.setString(host, std::string(StorageServiceConfig::kLoginServerIPKey));
    defaults.setString(port, std::string(StorageServiceConfig::kLoginServerPortKey));
}

bool launchOntoLoginScreen(const Context& context) {
    const std::filesystem::path output(context.output.empty() ? "dialogs" : context.output);
    const std::filesystem::path home = std::filesystem::path(pf::Sandbox::home()).parent_path() / "launch-home";
    std::filesystem::remove_all(home);
    pf::Sandbox::setHome(home.string());
    step("fresh sandbox", pf::Sandbox::home());
    storeServerAddress(context.server);

    auto delegate = QuorvaneAppDelegate::create();
    auto& application = pf::Application::shared();
    application.reset();
    application.setDelegate(delegate);
    const bool launched = application.launch();
    step("launched through the delegate", launched ? "yes" : "NO");
    // The server speaks the scheme it was named with.
    const auto hub = delegate->calDataManger();
    hub->storageConfig->useHttps = context.server.rfind("https://", 0) == 0;
    hub->storageConfig->applyServerSettings();

    pf::Driver driver(delegate->window);
    driver.settle();
    step("settings version", pf::UserDefaults::standard().stringForKey("settings_version_key").value_or("(none)"));
    step("device UUID in the keychain", KeyChainSave::readUUID().value_or("(none)"));
    step("server in effect", hub->storageConfig->connectUrl.get());
    const auto navigation = delegate->rootNavigation();
    const bool onLogin = navigation && navigation->topIs<LoginViewController>();
    step("login screen on top", onLogin ? "yes" : "NO");
    step("overlay in the window", delegate->overlay().activityBack()->superview() == delegate->window ? "yes" : "NO");
    const auto alert = driver.visibleAlert();
    step("alert", alert ? alert->title() : std::string("none"));

    const std::filesystem::path folder = output / "launch";
    std::filesystem::create_directories(folder);
    pf::Error error;
    const std::string png = (folder / "login.png").string();
    step("drawn login", pf::Renderer::writePNG(*delegate->window, png, 2, &error) ? png : error.message);

    application.terminate();
    return launched && onLogin && !alert;
}

}  // namespace qv::road
