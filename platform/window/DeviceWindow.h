#pragma once
// The device's screen in a desktop window (SDL2): the key window of the application, drawn by
// the same Renderer as the PNGs, and a mouse and keyboard that become the touches and typing
// of the device (PointerTouches, HardwareKeyboard). The window is the screen's size in points
// times a whole scale, titled with the application's name and the screen on top (followed by
// " (busy)" while a spinner turns on the screen, as an overlay waiting for work; each new title
// is printed as "window: title …"). F2 turns the
// device (when the screen on top allows it), F12 writes the screen as a PNG.
//
// Frames: the screen is drawn when the main run loop is about to wait after it ran work or
// input, and presented only when the drawing differs from the frame shown. Nothing else wakes
// the main thread: between events it sleeps in the run loop (DisplayEventWatch wakes it).
// A frame is copied into the window's own surface (on X11 a shared-memory image put on the
// window), never through a GL renderer: a GL context of the window system current on the main
// thread would make every EGL context of the process refuse to become current there (the
// dispatch library lets one API own a thread), and the main menu's cube draws with EGL there.
//
//   open → run (frames and events) → the person closes the window → run returns → destroyed
//
// Closed means the close button, the window manager's close request, or the window destroyed
// by another client (a window manager killing it, `xdotool windowclose`): each ends run() the
// same way. Errors X reports about the window once it is gone are expected and ignored; any
// other X error goes to the handler that was there before.
//
// Main thread only. SDL is loaded by the first open() (SdlLibrary); its video starts in open()
// and stops in the destructor; nothing else in the process starts it.

#include "platform/foundation/Types.h"
#include "platform/ui/ScreenCheck.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace pf {

class DisplayEventWatch;
class PointerTouches;
class Window;

class DeviceWindow : public std::enable_shared_from_this<DeviceWindow> {
public:
    static constexpr const char* kBusyTitleSuffix = " (busy)";

    struct Options {
        int scale = 1;                // window pixels per point
        std::string applicationName;  // the first part of the title
        std::string pictureFolder;    // where F12 writes; empty: the current folder
        // What the screen check excuses; F12 checks the screen it pictures and prints
        // "window: screen check: …" for each finding, or "found nothing", before the picture's line.
        std::vector<ScreenCheck::Exception> screenCheckExceptions;
    };

    // Whether a desktop session is there to show a window in (DISPLAY or WAYLAND_DISPLAY).
    static bool displayNamed();
    // nullptr, with `error`, when SDL's video or the window cannot start.
    static std::shared_ptr<DeviceWindow> open(Options options, Error* error = nullptr);
    ~DeviceWindow();
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

    // Shows the application's key window and turns the main run loop until the person closes
    // the window.
    void run();

    // With QV_WINDOW_FRAME_REPORT set in the environment, each frame that follows a press or
    // release of the button prints "window frame: …" with the milliseconds from the event to
    // the presented frame and those of the renderer drawing the same screen alone (the window
    // benchmark reads them).
    static constexpr const char* kFrameReportVariable = "QV_WINDOW_FRAME_REPORT";

private:
    // Draws the key window and presents it if it changed; answers whether it presented.
    bool presentIfChanged();
    // Handles what SDL has queued; answers whether anything came.
    bool pumpEvents();
    void reportFrame(Window& window, bool presented);
    explicit DeviceWindow(Options options);
    bool start(Error* error);
    // Copies a frame onto the window's surface; false when the surface cannot be had.
    bool blit(const uint8_t* pixels, int width, int height, int stride);
    void watchForDestruction();
    void handleWindowSystemEvent(const SDL_Event& event);
    void handle(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handlePointer(const SDL_Event& event);
    void rotate();
    void writeScreenshot();
    void close();
    void showFrame();
    std::shared_ptr<Window> screen() const;
    int displayDescriptor() const;
    void updateTitle();

    Options options_;
    SDL_Window* window_ = nullptr;
    unsigned long xWindow_ = 0;  // the X window behind window_; 0 on another window system
    void* xDisplay_ = nullptr;   // its connection (Xlib's Display)
    bool windowGone_ = false;    // destroyed by another client: nothing more is drawn on it
    int shownWidth_ = 0, shownHeight_ = 0;
    std::vector<uint8_t> shown_;  // the pixels of the frame presented last
    bool reportFrames_ = false;
    std::optional<std::chrono::steady_clock::time_point> pressedAt_;  // a button event not yet shown
    bool closed_ = false;
    std::stop_source stop_;  // ends the outermost run of the main loop
    int screenshots_ = 0;
    std::unique_ptr<ScreenCheck> screenCheck_;
    std::string title_;
    std::unique_ptr<PointerTouches> pointer_;
    std::unique_ptr<DisplayEventWatch> watch_;
};

}  // namespace pf
