/*
 * Keeps the shell's shared objects and queries in one process-wide, locked struct and forwards
 * interface calls to the running application delegate. Accessors copy a pointer or query out under
 * the lock and setters swap the new value in, so callers work on their own copy with the lock
 * released. The forwarding half keeps no state: object() casts the current delegate to
 * ApplicationShell, and without one actions are dropped and questions get null, false or an empty
 * list.
 */
#include "common/commonAppDelegate.h"

#include "common/ApplicationShell.h"

#include "platform/foundation/Types.h"
#include "platform/net/Reachability.h"
#include "platform/time/NoTurnMutex.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace qv {

namespace {

// Set by the shell and read from any thread, timers on the main thread among them. A setter
// swaps the new value in under the lock and lets the old one go after unlocking: the hub's
// destructor stops the offline engine, and nothing may be destroyed while the lock is held.
struct ShellObjects {
    pf::NoTurnMutex lock{"the shell objects' lock (commonAppDelegate)"};
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<QuorvaneCloudService> cloudSrv;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<ConfigInfo> configDefine;
    std::shared_ptr<CalendarDataManager> calDataManger;
    std::function<bool()> reachability;
    std::function<bool()> isLoginView;
    std::function<bool()> isPressButtonLogin;
};

// Built once, at the first call, even when several threads arrive together; objects still held at
// process exit are released with it.
ShellObjects& shellObjects() {
    static ShellObjects objects;
    return objects;
}

// The returned copy is made before the guard unlocks and shares ownership, so an object stays
// alive for its reader even if a setter replaces it a moment later.
template <typename T>
std::shared_ptr<T> read(std::shared_ptr<T> ShellObjects::*member) {
    ShellObjects& objects = shellObjects();
    std::lock_guard guard(objects.lock);
    return objects.*member;
}

// Swaps `value` into the member; the old value comes back in `value`, to go when its caller
// returns, with the lock released.
template <typename Value>
void swapIn(Value ShellObjects::*member, Value& value) {
    ShellObjects& objects = shellObjects();
    std::lock_guard guard(objects.lock);
    // A swap destroys nothing, whereas an assignment could run the old value's destructor inside
    // the guard.
    std::swap(objects.*member, value);
}

// Taking the pointer by value gives the old object a place to end up that outlives the guard
// inside swapIn. If this was the last owner, the destructor runs on the calling thread.
template <typename T>
void write(std::shared_ptr<T> ShellObjects::*member, std::shared_ptr<T> value) {
    swapIn(member, value);
}  // the old object goes here, unlocked

// A query is copied out and asked without the lock held.
std::function<bool()> readQuery(std::function<bool()> ShellObjects::*member) {
    // The copy keeps what the query captured alive while it runs, and lets a query call the
    // accessors here without meeting a lock its own thread holds.
    ShellObjects& objects = shellObjects();
    std::lock_guard guard(objects.lock);
    return objects.*member;
}

}  // namespace

std::shared_ptr<pf::Window> commonAppDelegate::window() {
    const std::shared_ptr<pf::ApplicationDelegate>& delegate = pf::Application::shared().delegate();
    return delegate ? delegate->window : nullptr;
}

std::shared_ptr<pf::View> commonAppDelegate::rootViewWindow() {
    // Each step passes a null on, so a missing delegate, window or root ends in null; the local
    // copies hold window and controller until view() has been read.
    const std::shared_ptr<pf::Window> appWindow = window();
    const std::shared_ptr<pf::ViewController> root = appWindow ? appWindow->rootViewController() : nullptr;
    return root ? root->view() : nullptr;
}

bool commonAppDelegate::isIPad() {
    return pf::Device::current().userInterfaceIdiom() == pf::UserInterfaceIdiom::Pad;
}

std::shared_ptr<AppConfig> commonAppDelegate::config() { return read(&ShellObjects::config); }

void commonAppDelegate::setConfig(std::shared_ptr<AppConfig> config) { write(&ShellObjects::config, std::move(config)); }

bool commonAppDelegate::networkReachable() {
    const std::function<bool()> probe = readQuery(&ShellObjects::reachability);
    // An empty function means that no probe is installed; passing one to setNetworkReachability
    // brings the platform's answer back.
    return probe ? probe() : pf::Reachability::forInternetConnection()->isReachable();
}

void commonAppDelegate::setNetworkReachability(std::function<bool()> probe) {
    swapIn(&ShellObjects::reachability, probe);
}

std::shared_ptr<QuorvaneCloudService> commonAppDelegate::cloudSrv() { return read(&ShellObjects::cloudSrv); }

void commonAppDelegate::setCloudSrv(std::shared_ptr<QuorvaneCloudService> service) {
    write(&ShellObjects::cloudSrv, std::move(service));
}

std::shared_ptr<Settings> commonAppDelegate::settings() { return read(&ShellObjects::settings); }

void commonAppDelegate::setSettings(std::shared_ptr<Settings> settings) {
    write(&ShellObjects::settings, std::move(settings));
}

std::shared_ptr<ConfigInfo> commonAppDelegate::configDefine() { return read(&ShellObjects::configDefine); }

void commonAppDelegate::setConfigDefine(std::shared_ptr<ConfigInfo> record) {
    write(&ShellObjects::configDefine, std::move(record));
}

std::shared_ptr<CalendarDataManager> commonAppDelegate::calDataManger() { return read(&ShellObjects::calDataManger); }

void commonAppDelegate::setCalDataManger(std::shared_ptr<CalendarDataManager> hub) {
    // Passing null drops the hub: its destructor then runs here, unlocked, unless someone still
    // holds a copy, in which case it runs when the last copy goes.
    write(&ShellObjects::calDataManger, std::move(hub));
}

bool commonAppDelegate::isLoginViewStatus() {
    const std::function<bool()> query = readQuery(&ShellObjects::isLoginView);
    // Without a query the answer is true, so start-up counts as signed out.
    return query ? query() : true;
}

bool commonAppDelegate::isPressButtonLoginStatus() {
    const std::function<bool()> query = readQuery(&ShellObjects::isPressButtonLogin);
    return query ? query() : false;
}

void commonAppDelegate::setSessionQueries(std::function<bool()> isLoginView, std::function<bool()> isPressButtonLogin) {
    ShellObjects& objects = shellObjects();
    // One guard covers both swaps, so a concurrent setSessionQueries call cannot mix its pair with
    // this one. The parameters outlive the guard, which is a local of the body.
    std::lock_guard guard(objects.lock);
    std::swap(objects.isLoginView, isLoginView);
    std::swap(objects.isPressButtonLogin, isPressButtonLogin);
}  // the old queries (and what they hold) go here, unlocked

// ---- forwarding to the application delegate

std::shared_ptr<ApplicationShell> commonAppDelegate::object() {
    // The cast gives null both for no delegate and for one of another type, so callers test a
    // single condition.
    return std::dynamic_pointer_cast<ApplicationShell>(pf::Application::shared().delegate());
}

namespace {

// Runs `call` on the delegate when there is one.
template <typename Call>
void forward(Call call) {
    // The local pointer keeps the shell alive during the call. The call runs before forward
    // returns, which is why the lambdas below may capture their parameters by reference.
    if (const auto shell = commonAppDelegate::object()) call(*shell);
}

}  // namespace

void commonAppDelegate::showActivitor() { forward([](ApplicationShell& shell) { shell.showActivitor(); }); }

void commonAppDelegate::showActivitor(const std::string& title) {
    forward([&](ApplicationShell& shell) { shell.showActivitor(title); });
}

void commonAppDelegate::showActivitor2(const std::string& title) {
    forward([&](ApplicationShell& shell) { shell.showActivitor2(title); });
}

void commonAppDelegate::showActivitor2Process(double progress) {
    forward([&](ApplicationShell& shell) { shell.showActivitor2Process(progress); });
}

void commonAppDelegate::showActivitorLoadingWithCancelButton() {
    forward([](ApplicationShell& shell) { shell.showActivitorLoadingWithCancelButton(); });
}

void commonAppDelegate::showActivitorWithCancelButton() {
    forward([](ApplicationShell& shell) { shell.showActivitorWithCancelButton(); });
}

void commonAppDelegate::showActivitorWithCancelButton(const std::string& title) {
    forward([&](ApplicationShell& shell) { shell.showActivitorWithCancelButton(title); });
}

void commonAppDelegate::hideActivitor() { forward([](ApplicationShell& shell) { shell.hideActivitor(); }); }

void commonAppDelegate::stopTimer() { forward([](ApplicationShell& shell) { shell.stopTimer(); }); }

void commonAppDelegate::setCurrentCmd(std::shared_ptr<CloudServiceCommand> command) {
    // The command is moved on only when a shell takes it; otherwise this reference to it is
    // released when the function returns.
    forward([&](ApplicationShell& shell) { shell.setCurrentCmd(std::move(command)); });
}

void commonAppDelegate::forceLogout() { forward([](ApplicationShell& shell) { shell.forceLogout(); }); }

void commonAppDelegate::registPushNotification() {
    forward([](ApplicationShell& shell) { shell.registPushNotification(); });
}

std::shared_ptr<QVPasswordChange> commonAppDelegate::passwordChange() {
    const auto shell = object();
    return shell ? shell->passwordChange() : nullptr;
}

std::shared_ptr<AutoSignOutTimer> commonAppDelegate::autoSignOutTimer() {
    const auto shell = object();
    return shell ? shell->autoSignOutTimer() : nullptr;
}

bool commonAppDelegate::canUploadOfflineLog() {
    const auto shell = object();
    return shell && shell->canUploadOfflineLog();
}

bool commonAppDelegate::isUploading(const std::string& path) {
    // Works on its own copy of the list and searches it linearly. Without a shell the list is
    // empty and the answer false; "/a/B.txt" does not match "/a/b.txt".
    const std::vector<std::string> paths = commonUploadingFileArray();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

std::vector<std::string> commonAppDelegate::commonUploadingFileArray() {
    const auto shell = object();
    return shell ? shell->commonUploadingFileArray() : std::vector<std::string>{};
}

std::shared_ptr<pf::View> commonAppDelegate::rootview() {
    const auto shell = object();
    return shell ? shell->rootview() : nullptr;
}

void commonAppDelegate::changePrevViewIDBeforeGotoFileList(std::optional<std::string> title) {
    // The optional is passed on as given, so no title and an empty title stay distinct.
    forward([&](ApplicationShell& shell) { shell.changePrevViewIDBeforeGotoFileList(std::move(title)); });
}

void commonAppDelegate::addQVPhoneView() { forward([](ApplicationShell& shell) { shell.addQVPhoneView(); }); }

void commonAppDelegate::addQVPhoneViewAndDialPhoneNumber(const std::string& number) {
    forward([&](ApplicationShell& shell) { shell.addQVPhoneViewAndDialPhoneNumber(number); });
}

void commonAppDelegate::selectRightTabWithName(const std::string& name) {
    forward([&](ApplicationShell& shell) { shell.selectRightTabWithName(name); });
}

void commonAppDelegate::setCalendarController(std::weak_ptr<pf::ViewController> screen) {
    forward([&](ApplicationShell& shell) { shell.setCalendarController(std::move(screen)); });
}

std::shared_ptr<pf::ViewController> commonAppDelegate::calendarController() {
    const auto shell = object();
    return shell ? shell->calendarController() : nullptr;
}

void commonAppDelegate::setStrongUIDocumentInteractionController(
    std::shared_ptr<pf::DocumentInteractionController> controller) {
    // The caller's reference moves to the shell; without one it is let go at return, and the
    // controller with it unless someone kept a copy.
    forward([&](ApplicationShell& shell) { shell.setStrongUIDocumentInteractionController(std::move(controller)); });
}

std::shared_ptr<pf::View> commonAppDelegate::viewUseOpenUIDocumentInteractionController() {
    const auto shell = object();
    return shell ? shell->viewUseOpenUIDocumentInteractionController() : nullptr;
}

pf::Error commonAppDelegate::throwError(const std::string& name, const std::string& errorMessage) {
    // The code is 0 for every error made here, so only domain and message tell them apart.
    return pf::Error{name, 0, errorMessage, nullptr};
}

}  // namespace qv
