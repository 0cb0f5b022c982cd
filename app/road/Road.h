// The stretches of the tour that `quorvane` makes of the client against a storage server, in
// order. Each prints its steps; one that answers false ends the tour with a failure status.
#pragma once

#include "platform/foundation/Types.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class Window;
}

namespace qv {
class CalendarDataManager;
class QuorvaneAppDelegate;
class QuorvaneCloudService;
}

namespace qv::road {

struct Context {
    std::string server;  // "http://127.0.0.1:PORT"
    std::string output;  // where drawn screens are kept; empty: they are drawn, not kept
    std::shared_ptr<QuorvaneCloudService> service;  // signed in by signInAndList
};

// A value of the demo account kept with the demo settings in the resources
// ("companyCode", "userName", "userPass", "deviceID").
std::string demoValue(const std::string& key);
// "http://127.0.0.1:PORT" → the host and port of both servers in the user defaults, as the
// settings application keeps them.
void storeServerAddress(const std::string& server);
// One call of the server's control channel ("/__control/<path>", a JSON body when given);
// true on a 2xx answer.
bool controlServer(const std::string& server, const std::string& method, const std::string& path,
                   const std::string& json);
// The same call's answer body; nothing when the server did not answer with a 2xx.
std::optional<std::string> controlServerAnswer(const std::string& server, const std::string& method,
                                               const std::string& path, const std::string& json = {});
// The hub's connection settings follow the server named on the command line (http or https).
void connectToServer(CalendarDataManager& hub, const Context& context);
// Installs `hub` as the application's (nil: none), as its owner does: the hub installed before
// has its offline engine stopped first, and goes after the swap.
void replaceHub(std::shared_ptr<CalendarDataManager> hub);
// A command service on the hub's connection settings, installed in the hub and the shared
// delegate; removeCommandService takes it out of both again.
void installCommandService(CalendarDataManager& hub);
void removeCommandService(CalendarDataManager& hub);

struct Launch {
    std::shared_ptr<QuorvaneAppDelegate> delegate;
    bool launched = false;
};
// The application launched through its delegate and connected to the context's server.
Launch launchApplication(const Context& context);
// The same in a sandbox of its own, <homeName> beside the current one and emptied, whose
// connection settings name the server.
Launch launchInFreshSandbox(const Context& context, const std::string& homeName);

// A stretch's folder of drawn screens, <output>/<name>, made if missing; empty when no output
// folder was named.
std::filesystem::path stretchFolder(const Context& context, const std::string& name);
struct Drawing {
    bool drawn = false;
    std::string shown;  // the PNG's path, that it was not kept, or why it could not be drawn
};
// A drawn PNG written to <folder>/<name>.png; with no folder it is only reported as drawn.
Drawing keepPicture(const pf::Bytes& png, const std::filesystem::path& folder, const std::string& name);
// The window drawn at twice its size into <folder>/<name>.png.
Drawing drawWindow(const pf::Window& window, const std::filesystem::path& folder, const std::string& name);
// A path inside the sandbox as "<sandbox>/…": the sandbox may be a folder that goes away.
std::string inSandbox(const std::string& path);

// The offline update check that the last sign-in on the login screen (or a return to the
// foreground) started on the shell's hub has ended, waited for up to `seconds` with the main
// loop turning (its overlay shows and goes meanwhile, as it does for a person). False when
// there is no engine at work or the check still runs; `detail` says which, or how many
// checks ended.
bool offlineCheckEnded(double seconds, std::string& detail);
// How long a stretch waits for that check (it ends in a few seconds on an idle machine).
inline constexpr double kOfflineCheckSeconds = 60;
// What a stretch finds on screen before a step that asks the person something: empty when
// nothing is presented and no overlay spins, else what is in the way (a failure names it).
std::string inTheWay(const pf::Window& window);

void showSandbox();
void showEdition();
void showConfigRecord();
// Today's calendar icon of the main menu drawn into <output>/menu-icon.
void showCalendarIcon(const Context& context);
void showServerRoots();
void showCommandFile();
bool probe(const Context& context);
bool signInAndList(Context& context);
bool moveFiles(const Context& context);
// The demo account typed into the login screen; screens drawn into <output>/sign-in.
bool signInOnLoginScreen(const Context& context);
// On the session the login screen opened: a demo folder listed through the facade, and the
// slide pick panel used and drawn into <output>/browse.
bool pickSlideList(const Context& context);
// The data hub, the run-time settings and the countdown after a sign-in through the facade.
bool showSessionHub(const Context& context);
// The toolkit's dialogs drawn into <output>/dialogs.
void showDialogs(const Context& context);
// The application launched through its delegate in a fresh sandbox, onto the login screen;
// the screen drawn into <output>/launch.
bool launchOntoLoginScreen(const Context& context);
// The application launched in a fresh sandbox and signed in; then a pushed notice, a
// document from another application, a feature switch sent by the server and a refused
// device, the server steered through its control channel; screens drawn into
// <output>/services.
bool showSessionServices(const Context& context);
// The demo device: the connection settings name the server, a few pictures and a movie are in
// its photo library, and the application is launched through its delegate with the device's
// ID, as after a first start. False (said on standard error) when it did not launch.
bool launchDemoDevice(const Context& context);
// The application launched in a fresh sandbox and signed in through the storage facade; every
// road of file content (downloads, thumbnails, uploads, copy with its question, move, lock,
// mail, hand-over), lines beginning "facade"; the questions and the mail composer drawn into
// <output>/facade.
bool showFacade(const Context& context);
// Schedule events, the phone book and calls written and read back through the facade and the
// hub's lists, lines beginning "records".
bool showRecords(const Context& context);
// The briefcase, its archive, an offline download and the offline listing with the network
// down, lines beginning "offline".
bool showOffline(const Context& context);
// The application launched against the server and driven by a script file, line by line;
// pictures go to the output folder itself. False at the first line that cannot be done.
bool walkScript(const Context& context, const std::string& scriptFile);
// The demo device's application in a desktop window of `scale` pixels per point, used with the
// mouse and keyboard until the person closes the window; then the application resigns active
// and goes to the background (main terminates it). The exit status: 0 once closed, 2 when no
// window could be shown, 1 when the application did not launch.
int showInWindow(const Context& context, int scale);

}  // namespace qv::road
