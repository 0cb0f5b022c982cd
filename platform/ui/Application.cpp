/*
 * Moves one shared application object through its life cycle, telling the delegate, if there is
 * one, before the notification centre. Entering the background goes through resignActive() and
 * returning ends in becomeActive(), and their checks on state_ keep repeated calls from sending
 * the same event twice. Memory warnings and rotation also walk the controllers of every registered
 * window. URLs and push events go to the delegate alone, with no notification.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/SignificantTimeWatch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace pf {

namespace {

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// Every controller on the key window's screen, for events that reach them all.
void forEachController(const std::shared_ptr<ViewController>& controller,
                       const std::function<void(ViewController&)>& visit) {
    if (!controller) return;
    visit(*controller);
    for (const auto& child : controller->childViewControllers()) forEachController(child, visit);
    // Only a controller without a parent follows its presentation, so one reported by both a
    // container and its child is not visited twice.
    if (controller->parentViewController() == nullptr) forEachController(controller->presentedViewController(), visit);
}

// Posts kApplicationSignificantTimeChangeNotification (local midnight on pf::Clock, a new
// device zone) from the first activation until the next reset. Leaked on purpose.
std::shared_ptr<SignificantTimeWatch>& timeWatch() {
    static auto* watch = new std::shared_ptr<SignificantTimeWatch>;
    return *watch;
}

}  // namespace

Application& Application::shared() {
    static Application application;
    return application;
}

void Application::post(std::string_view name) {
    NotificationCenter::defaultCenter().post(std::string(name), this);
}

bool Application::launch(const Value& options) {
    launched_ = true;
    // The delegate sees Inactive while launching, and becomeActive() below would return early if
    // the state were still Active. The delegate's answer is passed back to the caller but does not
    // stop the launch.
    state_ = ApplicationState::Inactive;
    const bool ok = delegate_ ? delegate_->didFinishLaunchingWithOptions(*this, options) : true;
    post(kApplicationDidFinishLaunchingNotification);
    becomeActive();
    return ok;
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    // The delegate and the observers still read Active here; the state changes once both have been
    // told.
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(kApplicationWillResignActiveNotification);
    state_ = ApplicationState::Inactive;
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    // Changed before anyone is told, unlike in resignActive(), so handlers read Active and a
    // nested call from one of them returns at once.
    state_ = ApplicationState::Active;
    // Later activations find the watch already there and keep it. The callback may hold `this`
    // because the shared object is a static that stays at one address, even across reset().
    if (!timeWatch()) {
        timeWatch() = SignificantTimeWatch::start(
            [this] { post(kApplicationSignificantTimeChangeNotification); });
    }
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

void Application::enterBackground() {
    // From Active this sends the resign events and leaves Inactive; from any other state it does
    // nothing.
    resignActive();
    if (state_ == ApplicationState::Background) return;
    state_ = ApplicationState::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(kApplicationWillEnterForegroundNotification);
    // Handlers above still read Background. Passing through Inactive lets becomeActive() send the
    // activation events.
    state_ = ApplicationState::Inactive;
    becomeActive();
}

void Application::terminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
    state_ = ApplicationState::Background;
}

void Application::receiveMemoryWarning() {
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(kApplicationDidReceiveMemoryWarningNotification);
    // Iterates over a copy, since a controller's handler may add or remove windows, which would
    // invalidate iterators into windows_.
    for (const auto& window : std::vector(windows_)) {
        forEachController(window->rootViewController(), [](ViewController& c) { c.didReceiveMemoryWarning(); });
    }
}

// ---- windows

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    if (!window) return;
    // A window already listed keeps its place, so the list stays in order of first registration,
    // which removeWindow() uses to pick a successor.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
    keyWindow_ = window;
}

void Application::removeWindow(const Window* window) {
    std::erase_if(windows_, [window](const auto& w) { return w.get() == window; });
    // If the key window goes, the most recently registered of the remaining windows takes over, or
    // none when the list is empty.
    if (keyWindow_.get() == window) keyWindow_ = windows_.empty() ? nullptr : windows_.back();
}

std::shared_ptr<ViewController> Application::topViewController() const {
    return keyWindow_ ? ViewController::topmost(keyWindow_->rootViewController()) : nullptr;
}

std::shared_ptr<ViewController> Application::topFullScreenController(const Window& window) {
    auto covering = window.rootViewController();
    for (auto current = covering; current;) {
        auto presented = current->presentedViewController();
        if (!presented) break;
        // These styles leave the screen below visible, so they do not count as covering, but the
        // walk goes on through them. If the root presents A full screen and A presents a popover
        // B, the result is A; if B then presents C full screen, it is C.
        if (presented->modalPresentationStyle() != ModalPresentationStyle::OverFullScreen &&
            presented->modalPresentationStyle() != ModalPresentationStyle::OverCurrentContext &&
            presented->modalPresentationStyle() != ModalPresentationStyle::Custom &&
            presented->modalPresentationStyle() != ModalPresentationStyle::Popover) {
            covering = presented;
        }
        current = presented;
    }
    return covering;
}

// ---- URLs

bool Application::canOpenURL(const std::string& url) const {
    return openableSchemes_.count(schemeOf(url)) > 0;
}

bool Application::openURL(const std::string& url) {
    // Kept even when the scheme is not openable and the call returns false.
    openedURLs_.push_back(url);
    return canOpenURL(url);
}

bool Application::handleOpenURL(const std::string& url, const Value& options) {
    return delegate_ ? delegate_->openURL(*this, url, options) : false;
}

// ---- status bar

bool Application::setStatusBarOrientation(InterfaceOrientation orientation) {
    const InterfaceOrientation old = Screen::main().orientation();
    // Asking for the current orientation counts as success without any callbacks; Unknown is
    // refused unless it is already the current one.
    if (orientation == old || orientation == InterfaceOrientation::Unknown) return orientation == old;
    // The masks hold one bit per orientation value, so value 3 tests bit 8. Both the visible
    // controller and the delegate must allow it; a missing one is not asked.
    const unsigned bit = 1u << static_cast<unsigned>(orientation);
    auto top = topViewController();
    if (top && !(top->supportedInterfaceOrientations() & bit)) return false;
    if (delegate_ && !(delegate_->supportedInterfaceOrientationsForWindow(*this, keyWindow_.get()) & bit)) return false;
    Screen::main().setOrientation(orientation);
    const Rect bounds = Screen::main().bounds();
    // Each window's controllers hear of the rotation before its frame changes and again after
    // layout, so the last callback runs with the new geometry in place. The copied list allows
    // callbacks to change the windows.
    for (const auto& window : std::vector(windows_)) {
        auto root = window->rootViewController();
        forEachController(root, [orientation](ViewController& c) { c.willRotateToInterfaceOrientation(orientation, 0.3); });
        forEachController(root, [bounds](ViewController& c) { c.viewWillTransitionToSize(bounds.size); });
        window->setFrame(bounds);
        window->layoutIfNeeded();
        forEachController(root, [old](ViewController& c) { c.didRotateFromInterfaceOrientation(old); });
    }
    return true;
}

Rect Application::statusBarFrame() const {
    const Screen& screen = Screen::main();
    if (statusBarHidden_ || isLandscape(screen.orientation())) return Rect(0, 0, screen.bounds().width(), 0);
    // Uses the portrait height: 812 points or more gives 44, while 667 gives 20.
    const double height = screen.portraitSize().height >= 812 ? 44 : 20;
    return Rect(0, 0, screen.bounds().width(), height);
}

// ---- remote notifications

void Application::deliverDeviceToken(const Bytes& token) {
    if (delegate_) delegate_->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::failRemoteNotificationRegistration(const Error& error) {
    // Cleared before the delegate is told, so its handler already reads the application as
    // unregistered.
    registeredForRemote_ = false;
    if (delegate_) delegate_->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::receiveRemoteNotification(const Value& userInfo) {
    if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo);
}

void Application::reset() {
    // Editing ends while the windows are still registered. The watch is dropped separately because
    // it lives outside the object; the next activation then starts a new one. The assignment that
    // follows also drops the delegate and restores the default openable schemes, without sending
    // any life-cycle event.
    for (const auto& window : windows_) window->endEditing(true);
    timeWatch().reset();
    *this = Application();
}

}  // namespace pf
