// What the stretches of the road share: the demo account, the way to the server, the launched
// application and the drawn screens.
#include "app/road/Road.h"

#include "app/QuorvaneAppDelegate.h"
#include "common/commonAppDelegate.h"
#include "common/AlertQueue.h"
#include "config/CalendarDataManager.h"
#include "offline/OffLineEngineThread.h"
#include "screens/ActivityOverlay.h"
#include "storage/offline/OffLineBatchThread.h"

#include "CloudServiceSDK/CloudService/ProtocolSecrets.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

namespace qv::road {

// A settings file that is missing or cannot be read is searched as an empty text, so the caller
// gets a string in either case and no failure is reported.
std::string demoValue(const std::string& key) {
    const auto path = pf::Bundle::main().pathForResource("settings/demo-account.conf");
    const std::string text = path ? pf::FileUtil::readText(*path).value_or("") : std::string();
    return ProtocolSecrets::valueIn(text, key);
}

std::optional<std::string> controlServerAnswer(const std::string& server, const std::string& method,
                                               const std::string& path, const std::string& json) {
    auto request = pf::HttpRequest::create(server + "/__control/" + path);
    request->setMethod(method);
    if (!json.empty()) {
        (void)request->setHeader("Content-Type", "application/json");
        request->setBody(pf::Bytes(json.begin(), json.end()));
    }
    request->setTimeoutSeconds(10);
    const bool answered = request->runSync();
    const int status = request->responseStatusCode();
    // No answer and an answer outside 200 to 299 end the same way, as nullopt. A 2xx with an empty
    // body is still a value, which is why controlServer asks has_value() and does not look at the
    // text.
    if (!answered || status < 200 || status >= 300) return std::nullopt;
    return request->responseString();
}

bool controlServer(const std::string& server, const std::string& method, const std::string& path, const std::string& json) {
    return controlServerAnswer(server, method, path, json).has_value();
}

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

void connectToServer(CalendarDataManager& hub, const Context& context) {
    // rfind from position 0 can match only at the beginning, so this is a prefix test. The flag is
    // set before applyServerSettings runs, so the scheme is in place by then.
    hub.storageConfig->useHttps = context.server.rfind("https://", 0) == 0;
    hub.storageConfig->applyServerSettings();
}

void replaceHub(std::shared_ptr<CalendarDataManager> hub) {
    // Installing the hub that is already in place must not stop its own engine, hence the
    // comparison.
    if (const auto previous = commonAppDelegate::calDataManger(); previous && previous != hub) previous->stopOfflineEngine();
    commonAppDelegate::setCalDataManger(std::move(hub));
}

void installCommandService(CalendarDataManager& hub) {
    // One service object goes to both the hub and the shared delegate, so code that reaches it by
    // either way works with the same one.
    auto service = std::make_shared<QuorvaneCloudService>(std::make_shared<RestStorageServiceAdaptor>(hub.storageConfig));
    hub.cloudSrv = service;
    commonAppDelegate::setCloudSrv(service);
}

void removeCommandService(CalendarDataManager& hub) {
    commonAppDelegate::setCloudSrv(nullptr);
    hub.cloudSrv.reset();
}

Launch launchApplication(const Context& context) {
    Launch launch{QuorvaneAppDelegate::create()};
    auto& application = pf::Application::shared();
    // The application object is shared and may carry an earlier launch, so it is reset before it
    // gets the new delegate; launch() comes last, when the delegate is in place.
    application.reset();
    application.setDelegate(launch.delegate);
    // A failed launch still returns the delegate, so callers must read launched before they rely
    // on it.
    launch.launched = application.launch();
    // The launch builds the hub; the server speaks the scheme it was named with.
    if (const auto hub = launch.delegate->calDataManger()) connectToServer(*hub, context);
    return launch;
}

Launch launchInFreshSandbox(const Context& context, const std::string& homeName) {
    // The new home is a sibling: from /tmp/run/home, the name "facade" gives /tmp/run/facade.
    // Whatever is there is deleted with its subfolders, so homeName must name a folder that can be
    // lost.
    const std::filesystem::path home = std::filesystem::path(pf::Sandbox::home()).parent_path() / homeName;
    std::filesystem::remove_all(home);
    pf::Sandbox::setHome(home.string());
    storeServerAddress(context.server);
    return launchApplication(context);
}

std::filesystem::path stretchFolder(const Context& context, const std::string& name) {
    if (context.output.empty()) return {};
    const std::filesystem::path folder = std::filesystem::path(context.output) / name;
    std::error_code made;
    // The error_code overload does not throw; a folder that could not be made shows up later, when
    // keepPicture fails to write into it.
    std::filesystem::create_directories(folder, made);
    return folder;
}

Drawing keepPicture(const pf::Bytes& png, const std::filesystem::path& folder, const std::string& name) {
    // The empty picture is tested first, so a failed drawing is reported as such even with no
    // output folder. The drawn flag is also false when only the writing failed; shown then holds
    // the error's message.
    if (png.empty()) return {false, "could not be drawn"};
    if (folder.empty()) return {true, "drawn, not kept (no --output folder)"};
    const std::string path = (folder / (name + ".png")).string();
    pf::Error error;
    const bool written = pf::FileUtil::writeCrashSafe(path, png, &error);
    return {written, written ? path : error.message};
}

Drawing drawWindow(const pf::Window& window, const std::filesystem::path& folder, const std::string& name) {
    return keepPicture(pf::Renderer::renderPNG(window, 2), folder, name);
}

bool offlineCheckEnded(double seconds, std::string& detail) {
    // The hub is held until the function returns, because work is a plain pointer into its engine
    // and stays in use while the loop turns.
    const auto hub = commonAppDelegate::calDataManger();
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    const OffLineEngineThread* work = engine ? OffLineEngineThread::of(*engine) : nullptr;
    if (work == nullptr) {
        detail = "no offline engine at work";
        return false;
    }
    // Equal counts mean that no check is running. With none started yet (0 and 0) the condition
    // holds at once, and the function answers true with "0 checks ended".
    if (!pf::RunLoop::main()->runUntil([work] { return work->checksFinished() == work->checksStarted(); }, seconds)) {
        detail = "the offline check still runs after " + std::to_string(static_cast<int>(seconds)) + " s";
        return false;
    }
    // The check hands its overlay's end to the main queue.
    pf::RunLoop::main()->runPending();
    detail = std::to_string(work->checksFinished()) + " checks ended";
    return true;
}

std::string inTheWay(const pf::Window& window) {
    const auto root = window.rootViewController();
    const auto presented = root ? root->presentedViewController() : nullptr;
    // Alerts are told apart from other presented screens so that their message is named too, not
    // only the title.
    if (const auto alert = std::dynamic_pointer_cast<pf::AlertController>(presented)) {
        return "an alert is up: \"" + alert->title() + "\" / \"" + alert->message() + "\"";
    }
    if (presented) return "a screen is presented: \"" + presented->title() + "\"";
    if (AlertQueue::waitingCount() > 0) return std::to_string(AlertQueue::waitingCount()) + " alerts wait for the overlay";
    const auto delegate = std::dynamic_pointer_cast<QuorvaneAppDelegate>(pf::Application::shared().delegate());
    if (delegate && delegate->overlay().isShown()) {
        return "the activity overlay spins: \"" + delegate->overlay().activityTitle().value_or("") + "\"";
    }
    return {};
}

std::string inSandbox(const std::string& path) {
    // The added slash keeps a neighbour with the same beginning out: with the home /tmp/home,
    // "/tmp/home/a.txt" becomes "<sandbox>/a.txt", while "/tmp/home2/a.txt" stays as it is.
    const std::string home = pf::Sandbox::home() + "/";
    return path.rfind(home, 0) == 0 ? "<sandbox>/" + path.substr(home.size()) : path;
}

}  // namespace qv::road
