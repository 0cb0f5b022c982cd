// The scripted walk: a device with a few pictures and a movie in its photo library, the
// connection settings naming the server, the application launched as a person launches it,
// and a driver script run against it line by line. Each line prints what it did; pictures go
// to the output folder. The script may call the steps below by name ("do menu-style tiles").
#include "app/road/Road.h"
#include "app/road/ScreenCheckRules.h"
#include "app/road/FormWalkSteps.h"
#include "app/road/FileMenuWalkSteps.h"
#include "app/road/OfflineWalkSteps.h"
#include "app/road/AnnotationWalkSteps.h"
#include "app/road/CalendarWalkSteps.h"
#include "app/road/ChatWalkSteps.h"
#include "app/road/CallWalkSteps.h"
#include "app/road/CameraWalkSteps.h"
#include "app/road/GroupWalkSteps.h"
#include "app/road/MemoWalkSteps.h"
#include "app/road/RecorderWalkSteps.h"
#include "app/road/PhoneBookWalkSteps.h"
#include "app/road/PhotoWalkSteps.h"
#include "app/road/ViewerWalkSteps.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "app/CubeFaceTextures.h"
#include "app/CubeMenuOpenGLView.h"
#include "app/QuorvaneAppDelegate.h"
#include "browser/DirectoryBaseViewController.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Driver.h"
#include "platform/ui/DriverScript.h"
#include "platform/ui/DriverScriptRunner.h"
#include "screens/QVNavigationController.h"
#include "storage/facade/StorageServiceLogic.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qv::road {

namespace {

// ---- the device before launch

// The application launched through its delegate onto the login screen, talking to the server
// in the scheme it was named with. The device has its ID already, as after a first start.
bool launchWithDeviceID(const Context& context) {
    const auto launch = launchApplication(context);
    if (!launch.launched) {
        std::fprintf(stderr, "quorvane: the application did not launch\n");
        return false;
    }
    const auto hub = launch.delegate->calDataManger();
    hub->configDefine->deviceID.set(demoValue("deviceID"));
    std::printf("launched against %s\n", hub->storageConfig->connectUrl.get().c_str());
    return true;
}

// A drawing of a sun over the sea, or of a harbour, as the camera would have left it; a
// device that has it already keeps its own.
void drawPicture(const std::string& path, bool sunrise) {
    if (pf::FileUtil::exists(path)) return;
    pf::BitmapContext context(pf::Size{320, 240}, 1, true);
    context.setFillColor(sunrise ? pf::Color::fromRgb255(255, 196, 120) : pf::Color::fromRgb255(150, 200, 240));
    context.fillRect(pf::Rect(0, 0, 320, 150));
    context.setFillColor(pf::Color::fromRgb255(30, 90, 160));
    context.fillRect(pf::Rect(0, 150, 320, 90));
    context.setFillColor(sunrise ? pf::Color::fromRgb255(250, 110, 40) : pf::Color::fromRgb255(120, 80, 50));
    if (sunrise) {
        context.addEllipse(pf::Rect(120, 90, 80, 80));
        context.fillPath();
    } else {
        context.fillRect(pf::Rect(60, 110, 200, 40));
    }
    (void)pf::FileUtil::writeCrashSafe(path, context.pngData());
}

// The photo library: two pictures and a movie, taken a minute apart; access not asked yet,
// and the person will allow it. The pictures a device holds already (a home made before the
// launch) are kept as they are.
void fillPhotoLibrary() {
    const std::string folder = pf::FileUtil::join(pf::Sandbox::home(), "DCIM");
    (void)pf::FileUtil::createDirectories(folder);
    const double taken = pf::Date::now().secondsSince1970 - 3600;
    drawPicture(pf::FileUtil::join(folder, "sunrise.png"), true);
    drawPicture(pf::FileUtil::join(folder, "harbour.png"), false);
    const std::string movie = std::string("\0\0\0\x14" "ftypqt  ", 12) + "a short movie of the waves";
    (void)pf::FileUtil::writeCrashSafe(pf::FileUtil::join(folder, "waves.mov"), pf::Bytes(movie.begin(), movie.end()));
    int minute = 0;
    for (const char* name : {"sunrise.png", "harbour.png", "waves.mov"}) {
        (void)pf::FileUtil::setModificationDate(pf::FileUtil::join(folder, name), pf::Date(taken + 60 * minute++));
    }
    // The movie's length, as the library keeps it beside its items.
    (void)pf::FileUtil::writeCrashSafe(pf::FileUtil::join(folder, "library.json"), std::string(R"({"waves.mov": {"duration": 12.4}})"));
    auto& library = pf::PhotoLibrary::shared();
    library.setFolder(folder);
    library.setAuthorizationStatus(pf::PhotoAuthorizationStatus::NotDetermined);
    library.setAnswerToAccessQuestion(pf::PhotoAuthorizationStatus::Authorized);
}

}  // namespace

bool launchDemoDevice(const Context& context) {
    storeServerAddress(context.server);
    fillPhotoLibrary();
    CameraWalkSteps::fillCameraFeed();
    RecorderWalkSteps::fillMicrophone();
    // Escape (and a walk's "back") also takes the client's own words for the left items that
    // leave a screen.
    pf::Driver::addLeavingTitles({pf::localized("button_back"), pf::localized("button_home"), pf::localized("button_cancel"),
                                  pf::localized("button_cancel_japanese"), pf::localized("alert_cancel")});
    return launchWithDeviceID(context);
}

namespace {

// ---- steps the script may call

// "cube", "tiles" or "list": the stored menu style, as the settings screen writes it.
bool setMenuStyle(const std::string& argument, std::string& detail) {
    const int32_t style = argument == "list"    ? AppConfig::kMenuStyleList
                          : argument == "tiles" ? AppConfig::kMenuStyleTile
                          : argument == "cube"  ? AppConfig::kMenuStyleCube
                                                : 0;
    auto record = commonAppDelegate::configDefine();
    auto config = commonAppDelegate::config();
    if (style == 0 || !record || !config) {
        detail = style == 0 ? "menu-style takes cube, tiles or list" : "no signed-in record to store the style in";
        return false;
    }
    record->mainMenuStyleLocal = style;
    record->save();
    config->mainMenuStyle = style;
    detail = "style " + std::to_string(style);
    return true;
}

// "on" or "off": automatic file locking, stored as the settings screen's switch stores it.
bool setFileLock(const std::string& argument, std::string& detail) {
    auto record = commonAppDelegate::configDefine();
    if ((argument != "on" && argument != "off") || !record) {
        detail = record ? "file-lock takes on or off" : "no signed-in record to store the switch in";
        return false;
    }
    record->autoFileLockOn = argument == "on" ? 1 : 0;
    record->save();
    detail = "automatic locking " + argument;
    return true;
}

std::string albumListing() {
    auto service = commonAppDelegate::cloudSrv();
    auto settings = commonAppDelegate::settings();
    if (!service || !settings) return {};
    const std::string folder = settings->uploadFolderOfAlbum();
    auto listing = CommandFactory::makeLsCommand(folder);
    service->doCommand(CloudService::kRunNow, listing);
    if (listing->commandRes != ResultCode::kSuccess || !listing->outputParameter || !listing->outputParameter->fileInfo) {
        return {};
    }
    std::string names = folder + ":";
    for (const auto& record : *listing->outputParameter->fileInfo) names += " " + fileInformation::textOf(record->displayName);
    return names;
}

// Waits (at most the given seconds) until the upload queue is empty, then lists the album
// folder on the server.
bool waitForUploads(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const double seconds = std::atof(argument.c_str());
    auto service = commonAppDelegate::cloudSrv();
    if (!service || seconds <= 0) {
        detail = service ? "uploads-done takes a number of seconds" : "no command service";
        return false;
    }
    if (!driver.runUntil([&service] { return service->getBatchCount() == 0; }, seconds)) {
        detail = std::to_string(service->getBatchCount()) + " uploads still queued after " + argument + " s";
        return false;
    }
    detail = albumListing();
    return !detail.empty();
}

// Waits (at most the given seconds) until the folder screen on top has every thumbnail it
// asked for: its worker has ended and no thumbnail is in flight.
bool waitForThumbnails(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const double seconds = std::atof(argument.c_str());
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub || seconds <= 0) {
        detail = hub ? "thumbnails-done takes a number of seconds" : "no session hub";
        return false;
    }
    const auto settled = [&hub] {
        const auto screen = std::dynamic_pointer_cast<DirectoryBaseViewController>(hub->albumView.get().lock());
        return screen && !screen->thumbnailManagerRunning() && hub->toDoCount() == 0;
    };
    if (!driver.runUntil(settled, seconds)) {
        detail = "thumbnails still coming after " + argument + " s";
        return false;
    }
    return true;
}

// After a touch on the cube: the next frame drawn, then the title of the face in front and
// how near the cube is.
std::string cubeState(pf::Driver& driver) {
    const auto cubes = driver.findAllOfType<CubeMenuOpenGLView>();
    if (cubes.empty()) return {};
    const auto& cube = cubes.front();
    // A cube still showing its picture has no frame to wait for (a touch takes the context).
    const int64_t frames = cube->framesPresented();
    if (cube->hasContext()) (void)driver.runUntil([&cube, frames] { return cube->framesPresented() > frames; }, 2);
    const int64_t face = cube->titleFace();
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "%.2f", cube->zoomRate());
    return std::string("face in front ") + (face < 0 ? "none" : CubeFaceTextures::images(face).title) +
           ", zoomRate " + zoom;
}

// The text as a JSON string; the control channel refuses the control characters a header
// cannot carry anyway.
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// "NAME VALUE": a policy header the server sends with every answer from now on.
bool setServerPolicy(const Context& context, const std::string& argument, std::string& detail) {
    const size_t gap = argument.find(' ');
    if (gap == std::string::npos) {
        detail = "policy takes a header name and its value";
        return false;
    }
    const std::string name = argument.substr(0, gap);
    const std::string value = argument.substr(gap + 1);
    const std::string body = "{" + jsonString(name) + ":" + jsonString(value) + "}";
    if (!controlServer(context.server, "PUT", "policy", body)) {
        detail = "the server's control channel refused the policy";
        return false;
    }
    detail = name + ": " + value;
    return true;
}

// "ROOM USER TEXT": a post of another user in a chat room, written on the server as that
// user's client would write it ("/Team bob Meeting moved to 3pm").
bool postAsPeer(const Context& context, const std::string& argument, std::string& detail) {
    const size_t firstGap = argument.find(' ');
    const size_t secondGap = firstGap == std::string::npos ? firstGap : argument.find(' ', firstGap + 1);
    if (secondGap == std::string::npos) {
        detail = "chat-peer-post takes a room, a user and a text";
        return false;
    }
    const std::string room = argument.substr(0, firstGap);
    const std::string user = argument.substr(firstGap + 1, secondGap - firstGap - 1);
    const std::string text = argument.substr(secondGap + 1);
    const std::string body = "{\"room\":" + jsonString(room) + ",\"user\":" + jsonString(user) +
                             ",\"text\":" + jsonString(text) + "}";
    if (!controlServer(context.server, "POST", "chat-posts", body)) {
        detail = "the server's control channel refused the post";
        return false;
    }
    detail = user + " in " + room;
    return true;
}

// "Memo/Shopping.txt": the file of My Folder at that path, as its folder's listing shows it,
// handed to the open-file dispatcher on the application's navigation, as a folder screen
// hands a tapped row.
bool openServerFile(const std::string& argument, std::string& detail) {
    const auto delegate = QuorvaneAppDelegate::sharedAppDelegate();
    const auto navigation = delegate ? delegate->rootNavigation() : nullptr;
    const std::string folder = Path::parentPathFromPath("/FOLDER/" + argument);
    FileInfoList listing;
    if (!navigation || StorageServiceLogic::getFolderInfo(Path::urlPathFromPath(folder), listing, true, nullptr) !=
                           ResultCode::kSuccess) {
        detail = navigation ? "the folder " + folder + " could not be listed" : "no application on screen";
        return false;
    }
    const auto record = StorageServiceLogic::fileWithName(pf::FileUtil::lastComponent(argument), listing);
    if (!record) {
        detail = "no " + argument + " in " + folder;
        return false;
    }
    StorageServiceLogic::openFile(record, nullptr, false, navigation);
    detail = "kind " + std::to_string(record->fileExt);
    return true;
}

}  // namespace

bool walkScript(const Context& context, const std::string& scriptFile) {
    pf::Error error;
    const auto text = pf::FileUtil::readText(scriptFile, &error);
    if (!text) {
        std::fprintf(stderr, "quorvane: %s\n", error.message.c_str());
        return false;
    }
    const auto script = pf::DriverScript::parse(*text, &error);
    if (!script) {
        std::fprintf(stderr, "quorvane: %s: %s\n", scriptFile.c_str(), error.message.c_str());
        return false;
    }
    if (!launchDemoDevice(context)) return false;

    const std::string pictures = context.output.empty() ? "not kept (no --output folder)" : "in " + context.output;
    std::printf("walk: %s, pictures %s\n", scriptFile.c_str(), pictures.c_str());
    pf::Driver driver;
    pf::DriverScriptRunner::Options options;
    options.pictureFolder = context.output;
    for (const char* key : {"companyCode", "userName", "userPass", "deviceID"}) options.variables[key] = demoValue(key);
    options.hostSteps["menu-style"] = setMenuStyle;
    options.hostSteps["file-lock"] = setFileLock;
    options.hostSteps["uploads-done"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForUploads(driver, argument, detail);
    };
    options.hostSteps["thumbnails-done"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForThumbnails(driver, argument, detail);
    };
    options.hostSteps["policy"] = [&context](const std::string& argument, std::string& detail) {
        return setServerPolicy(context, argument, detail);
    };
    options.hostSteps["chat-peer-post"] = [&context](const std::string& argument, std::string& detail) {
        return postAsPeer(context, argument, detail);
    };
    options.hostSteps["open"] = openServerFile;
    ViewerWalkSteps::add(options, driver);
    AnnotationWalkSteps::add(options, driver);
    FormWalkSteps::add(options, driver);
    FileMenuWalkSteps::add(options, driver);
    OfflineWalkSteps::add(options, driver, context.server);
    CallWalkSteps::add(options, driver);
    CameraWalkSteps::add(options);
    RecorderWalkSteps::add(options);
    CalendarWalkSteps::add(options, driver);
    PhoneBookWalkSteps::add(options, driver);
    GroupWalkSteps::add(options, driver);
    PhotoWalkSteps::add(options, driver);
    ChatWalkSteps::add(options, driver);
    MemoWalkSteps::add(options, driver);
    options.report = [&driver](const pf::DriverScriptStep& step, bool done, const std::string& detail) {
        using Kind = pf::DriverScriptStep::Kind;
        const bool touch = step.kind == Kind::Drag || step.kind == Kind::Pinch || step.kind == Kind::TapAt;
        // A cube on screen has drawn what the step did before the next line (a picture) runs.
        const std::string state = done && (touch || step.kind == Kind::Wait) ? cubeState(driver) : std::string();
        const std::string said = touch && detail.empty() ? state : detail;
        std::printf("walk %3d %-40s %s%s%s\n", step.line, step.source.c_str(), done ? "done" : "FAILED",
                    said.empty() ? "" : ": ", said.c_str());
        // Each line as it is done, also when the output is a pipe that a watcher reads.
        std::fflush(stdout);
    };
    // Every screen drawn is looked at as a person sees it; what the look finds fails the walk.
    pf::ScreenCheck screenCheck(ScreenCheckRules::options());
    std::chrono::steady_clock::duration checking{};
    options.pictureDrawn = [&screenCheck, &checking](pf::Window& window, const std::string& picture) {
        const auto start = std::chrono::steady_clock::now();
        const auto found = screenCheck.check(window);
        checking += std::chrono::steady_clock::now() - start;
        for (const auto& finding : found) {
            std::printf("walk screen check of %s: %s\n", picture.c_str(), pf::ScreenCheck::describe(finding).c_str());
        }
    };
    const auto result = pf::DriverScriptRunner(driver, options).run(*script);
    std::printf("walk: the screen check took %.1f ms for %d screens\n",
                std::chrono::duration<double, std::milli>(checking).count(), screenCheck.screensChecked());
    ScreenCheckRules::keepSummary(screenCheck, context.output);
    if (!result.done) {
        std::fflush(stdout);
        std::fprintf(stderr, "quorvane: %s stopped at line %d: %s\n", scriptFile.c_str(), result.failedLine,
                     result.reason.c_str());
        return false;
    }
    std::printf("walk: all %zu lines done; pictures %s\n", script->steps().size(), pictures.c_str());
    if (!screenCheck.findings().empty()) {
        std::fprintf(stderr, "quorvane: the screen check found %zu faults in %s\n", screenCheck.findings().size(),
                     scriptFile.c_str());
        return false;
    }
    return true;
}

}  // namespace qv::road
