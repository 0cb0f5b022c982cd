#include "platform/window/DeviceWindow.h"

#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Image.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/HardwareKeyboard.h"
#include "platform/ui/MainThreadCheck.h"
#include "platform/ui/PointerTouches.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenTitle.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/window/DisplayEventWatch.h"
// SDL and the window system's headers last: they bring X11's macros.
#include "platform/sdl/SdlLibrary.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <dlfcn.h>

namespace pf {

namespace {

std::optional<HardwareKey> hardwareKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return HardwareKey::Backspace;
        case SDLK_DELETE: return HardwareKey::Delete;
        case SDLK_LEFT: return HardwareKey::Left;
        case SDLK_RIGHT: return HardwareKey::Right;
        case SDLK_UP: return HardwareKey::Up;
        case SDLK_DOWN: return HardwareKey::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return HardwareKey::Return;
        case SDLK_TAB: return HardwareKey::Tab;
        case SDLK_ESCAPE: return HardwareKey::Escape;
        default: return std::nullopt;
    }
}

// A spinner turning where a person can see it: the screen waits for work (an overlay over it).
bool showsTurningSpinner(const View& view) {
    if (view.isHidden() || view.alpha() <= 0) return false;
    const auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view);
    if (spinner && spinner->isAnimating()) return true;
    for (const auto& subview : view.subviews()) {
        if (subview && showsTurningSpinner(*subview)) return true;
    }
    return false;
}

// SDL once the window has loaded it (start).
const SdlLibrary& sdl() { return *SdlLibrary::load(); }

Error windowError(const std::string& what) {
    return Error{"DeviceWindowErrorDomain", 1, what + ": " + sdl().getError(), nullptr};
}

// Wayland's connection descriptor, through the client library SDL has loaded.
int waylandDescriptor(void* display) {
    void* library = ::dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return -1;
    using GetFd = int (*)(void*);
    auto getFd = reinterpret_cast<GetFd>(::dlsym(library, "wl_display_get_fd"));
    const int descriptor = getFd ? getFd(display) : -1;
    ::dlclose(library);
    return descriptor;
}

// The X window of the open device window: X's errors about it (it may be gone, destroyed by
// another client, before the event saying so is read) are expected, every other error goes to
// the handler installed before. Main thread only, like Xlib's calls of the handler.
unsigned long watchedXWindow = 0;
XErrorHandler errorHandlerBefore = nullptr;

int ignoreErrorsOfTheWatchedWindow(Display* display, XErrorEvent* event) {
    if (watchedXWindow != 0 && event->resourceid == watchedXWindow) return 0;
    return errorHandlerBefore ? errorHandlerBefore(display, event) : 0;
}

}  // namespace

bool DeviceWindow::displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

DeviceWindow::DeviceWindow(Options options) : options_(std::move(options)), pointer_(std::make_unique<PointerTouches>()) {
    if (options_.scale < 1) options_.scale = 1;
    screenCheck_ = std::make_unique<ScreenCheck>(ScreenCheck::Options{options_.applicationName, options_.screenCheckExceptions});
}

std::shared_ptr<DeviceWindow> DeviceWindow::open(Options options, Error* error) {
    PF_REQUIRE_MAIN_THREAD();
    std::shared_ptr<DeviceWindow> window(new DeviceWindow(std::move(options)));
    if (!window->start(error)) return nullptr;
    return window;
}

bool DeviceWindow::start(Error* error) {
    std::string why;
    if (!SdlLibrary::load(&why)) {
        if (error) *error = Error{"DeviceWindowErrorDomain", 1, "SDL cannot be loaded: " + why, nullptr};
        return false;
    }
    // The first click on the window is a touch too, focused or not.
    sdl().setHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Interrupt and terminate signals keep their usual meaning: SDL would queue them as events
    // that nothing wakes the main thread for.
    sdl().setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's surface is the window system's own image, not a texture of a GL renderer
    // (whose context, current on the main thread, would keep the cube's EGL context off it).
    sdl().setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl().initSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = windowError("the display cannot be opened");
        return false;
    }
    const Size points = Screen::main().bounds().size;
    window_ = sdl().createWindow(options_.applicationName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(points.width) * options_.scale,
                               static_cast<int>(points.height) * options_.scale, SDL_WINDOW_SHOWN);
    if (!window_ || !sdl().getWindowSurface(window_)) {
        if (error) *error = windowError("the window cannot be made");
        return false;
    }
    watchForDestruction();
    sdl().startTextInput();
    reportFrames_ = std::getenv(kFrameReportVariable) != nullptr;
    return true;
}

// Another client may destroy the X window: its DestroyNotify comes as a window-system event.
void DeviceWindow::watchForDestruction() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl().getWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    xWindow_ = info.info.x11.window;
    xDisplay_ = info.info.x11.display;
    watchedXWindow = xWindow_;
    errorHandlerBefore = XSetErrorHandler(ignoreErrorsOfTheWatchedWindow);
    sdl().eventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

DeviceWindow::~DeviceWindow() {
    watch_.reset();
    RunLoop::main()->setBeforeWaiting({});
    // A window another client destroyed is destroyed again by SDL: X's error about it is read
    // here, while the handler that ignores it is installed.
    if (!SdlLibrary::load()) return;  // SDL never started
    if (window_) sdl().destroyWindow(window_);
    if (xDisplay_) XSync(static_cast<Display*>(xDisplay_), False);
    sdl().quitSubSystem(SDL_INIT_VIDEO);
    if (xWindow_ != 0) {
        // SDL has put back its own handler by now, unless ours is still the one installed.
        const XErrorHandler current = XSetErrorHandler(errorHandlerBefore);
        if (current != ignoreErrorsOfTheWatchedWindow) XSetErrorHandler(current);
        watchedXWindow = 0;
    }
}

std::shared_ptr<Window> DeviceWindow::screen() const { return Application::shared().keyWindow(); }

int DeviceWindow::displayDescriptor() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl().getWindowWMInfo(window_, &info)) return -1;
    switch (info.subsystem) {
        case SDL_SYSWM_X11: return ConnectionNumber(info.info.x11.display);
        case SDL_SYSWM_WAYLAND: return waylandDescriptor(info.info.wl.display);
        default: return -1;
    }
}

void DeviceWindow::run() {
    PF_REQUIRE_MAIN_THREAD();
    closed_ = false;
    stop_ = std::stop_source();
    std::weak_ptr<DeviceWindow> weak = weak_from_this();
    RunLoop::main()->setBeforeWaiting([weak] {
        if (auto self = weak.lock()) self->showFrame();
    });
    watch_ = std::make_unique<DisplayEventWatch>(displayDescriptor(), [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->pumpEvents();
        if (self->watch_) self->watch_->pumped();
    });
    showFrame();
    while (!closed_) RunLoop::main()->run(stop_.get_token());
    watch_.reset();
    RunLoop::main()->setBeforeWaiting({});
}

// What the work of this turn changed goes on the screen; input that came meanwhile (the
// display connection may have been read while presenting) is handled before the loop sleeps.
void DeviceWindow::showFrame() {
    do {
        presentIfChanged();
    } while (pumpEvents() && !closed_);
}

bool DeviceWindow::presentIfChanged() {
    auto window = screen();
    if (!window || !window_ || windowGone_) return false;
    window->layoutIfNeeded();
    updateTitle();
    const Image frame = Renderer::render(*window, options_.scale);
    const int width = frame.pixelWidth(), height = frame.pixelHeight(), stride = frame.bytesPerRow();
    const uint8_t* pixels = frame.bitmapData();
    if (!pixels || width <= 0 || height <= 0) return false;
    const size_t bytes = static_cast<size_t>(stride) * height;
    if (width == shownWidth_ && height == shownHeight_ && shown_.size() == bytes &&
        std::memcmp(shown_.data(), pixels, bytes) == 0) {
        reportFrame(*window, false);
        return false;
    }
    if (!blit(pixels, width, height, stride)) return false;
    shown_.assign(pixels, pixels + bytes);
    shownWidth_ = width, shownHeight_ = height;
    reportFrame(*window, true);
    return true;
}

namespace {

// Every view of the tree lays itself out again at the next layout pass.
void markWholeTreeForLayout(View& view) {
    view.setNeedsLayout();
    for (const auto& subview : view.subviews()) markWholeTreeForLayout(*subview);
}

}  // namespace

bool DeviceWindow::blit(const uint8_t* pixels, int width, int height, int stride) {
    // Made anew by SDL after the window changed its size.
    SDL_Surface* surface = sdl().getWindowSurface(window_);
    if (!surface) return false;
    // Until the window system has taken a new size, the part both sizes share.
    const int common = std::min(width, surface->w), rows = std::min(height, surface->h);
    if (sdl().convertPixels(common, rows, SDL_PIXELFORMAT_ARGB8888, pixels, stride, surface->format->format,
                          surface->pixels, surface->pitch) != 0) {
        return false;
    }
    return sdl().updateWindowSurface(window_) == 0;
}

void DeviceWindow::reportFrame(Window& window, bool presented) {
    if (!reportFrames_ || !pressedAt_) return;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    const double toScreen = Milliseconds(std::chrono::steady_clock::now() - *pressedAt_).count();
    pressedAt_.reset();
    // The same frame drawn again from scratch: the whole tree laid out, then rendered.
    const auto start = std::chrono::steady_clock::now();
    markWholeTreeForLayout(window);
    window.layoutIfNeeded();
    (void)Renderer::render(window, options_.scale);
    const double rendererAlone = Milliseconds(std::chrono::steady_clock::now() - start).count();
    std::printf("window frame: %s %.3f ms after the event; the renderer alone %.3f ms\n", presented ? "presented" : "unchanged",
                toScreen, rendererAlone);
    std::fflush(stdout);
}

void DeviceWindow::updateTitle() {
    const std::string screenName = ScreenTitle::of(Application::shared().topViewController(), options_.applicationName);
    std::string title = screenName == options_.applicationName ? screenName : options_.applicationName + " - " + screenName;
    const auto shown = screen();
    if (shown && showsTurningSpinner(*shown)) title += kBusyTitleSuffix;
    if (title == title_) return;
    title_ = title;
    sdl().setWindowTitle(window_, title_.c_str());
    std::printf("window: title %s\n", title_.c_str());
    std::fflush(stdout);
}

bool DeviceWindow::pumpEvents() {
    SDL_Event event;
    bool any = false;
    while (!closed_ && sdl().pollEvent(&event)) {
        any = true;
        handle(event);
    }
    return any;
}

void DeviceWindow::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: close(); return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) close();
            // The whole frame again: the window lost its pixels or has a surface of a new size.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                shown_.clear();
            }
            return;
        case SDL_SYSWMEVENT: handleWindowSystemEvent(event); return;
        case SDL_TEXTINPUT: (void)HardwareKeyboard::typeText(event.text.text); return;
        case SDL_KEYDOWN: handleKey(event); return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!pressedAt_) pressedAt_ = std::chrono::steady_clock::now();
            handlePointer(event);
            return;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: handlePointer(event); return;
        default: return;
    }
}

void DeviceWindow::handleWindowSystemEvent(const SDL_Event& event) {
    const SDL_SysWMmsg* message = event.syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = message->msg.x11.event;
    if (x.type != DestroyNotify || x.xdestroywindow.window != xWindow_) return;
    windowGone_ = true;
    std::printf("window: destroyed by another client\n");
    std::fflush(stdout);
    close();
}

void DeviceWindow::handleKey(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_F2 && !event.key.repeat) return rotate();
    if (key == SDLK_F12 && !event.key.repeat) return writeScreenshot();
    auto window = screen();
    if (const auto hardware = hardwareKey(key); hardware && window) (void)HardwareKeyboard::press(*window, *hardware);
}

void DeviceWindow::handlePointer(const SDL_Event& event) {
    auto window = screen();
    if (!window) return;
    const double scale = options_.scale;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) return;
            pointer_->press(*window, {event.button.x / scale, event.button.y / scale}, (sdl().getModState() & KMOD_CTRL) != 0,
                            event.button.clicks);
            return;
        case SDL_MOUSEMOTION: pointer_->move(*window, {event.motion.x / scale, event.motion.y / scale}); return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) pointer_->release(*window, {event.button.x / scale, event.button.y / scale});
            return;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            sdl().getMouseState(&x, &y);
            const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            (void)pointer_->wheel(*window, {x / scale, y / scale}, flip * event.wheel.preciseX, -flip * event.wheel.preciseY);
            return;
        }
        default: return;
    }
}

// The device turns between portrait and landscape, as far as the screen on top allows.
void DeviceWindow::rotate() {
    const InterfaceOrientation next =
        isLandscape(Screen::main().orientation()) ? InterfaceOrientation::Portrait : InterfaceOrientation::LandscapeRight;
    if (!Application::shared().setStatusBarOrientation(next)) {
        std::printf("window: the screen on top stays in its orientation\n");
        std::fflush(stdout);
        return;
    }
    const Size points = Screen::main().bounds().size;
    sdl().setWindowSize(window_, static_cast<int>(points.width) * options_.scale, static_cast<int>(points.height) * options_.scale);
    std::printf("window: turned to %s\n", isLandscape(next) ? "landscape" : "portrait");
    std::fflush(stdout);
}

void DeviceWindow::writeScreenshot() {
    auto window = screen();
    if (!window) return;
    const std::string folder = options_.pictureFolder.empty() ? "." : options_.pictureFolder;
    (void)FileUtil::createDirectories(folder);
    const std::string path = FileUtil::join(folder, "window-" + std::to_string(++screenshots_) + ".png");
    Error error;
    // The picture is of the frame on the window: what this turn's work changed so far (an
    // overlay shown and hidden again before the next frame) is presented first.
    (void)presentIfChanged();
    if (Renderer::writePNG(*window, path, options_.scale, &error)) {
        const auto found = screenCheck_->check(*window);
        for (const auto& finding : found) std::printf("window: screen check: %s\n", ScreenCheck::describe(finding).c_str());
        if (found.empty()) std::printf("window: screen check: found nothing\n");
        std::printf("window: screen written to %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "window: the screen could not be written to %s: %s\n", path.c_str(), error.message.c_str());
    }
    std::fflush(stdout);
}

void DeviceWindow::close() {
    if (closed_) return;
    closed_ = true;
    if (auto window = screen()) pointer_->cancel(*window);
    stop_.request_stop();
}

}  // namespace pf
