#pragma once
// An X server of the test's own (Xvfb on a display number it picks itself), a connection to
// it, and what a test does there as a person would: find a window by its title, click and type
// into it with real X input events (xdotool), read its pixels back (XGetImage) and close it as
// a window manager does (WM_DELETE_WINDOW). Stopped and reaped when the fixture goes.
//
// Waits are on events (the server's output, property changes of the window) with a deadline.
// X's own header stays in XvfbDisplay.cpp: its macros (None, Bool, Status…) break others.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

struct _XDisplay;

namespace qvtest {

using SteadyClock = std::chrono::steady_clock;
using XWindowId = unsigned long;

inline SteadyClock::time_point deadlineAfter(double seconds) {
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

// The program's path when it is on PATH.
std::optional<std::string> onPath(const std::string& program);
// Runs a program on the display, its output discarded; its exit status, or -1.
int runProgram(const std::vector<std::string>& words, const std::string& display);

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, rows top to bottom
};

class XvfbDisplay {
public:
    // Why the window tests cannot run here, or nothing when they can.
    static std::optional<std::string> missingTools();

    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool isOpen() const { return display_ != nullptr; }
    const std::string& name() const { return name_; }
    pid_t pid() const { return pid_; }

    // The top-level window whose title starts with `prefix`, once it is shown.
    std::optional<XWindowId> waitForWindow(const std::string& prefix, double seconds);
    std::string title(XWindowId window);
    // Waits until the window's title contains `part`.
    bool waitForTitle(XWindowId window, const std::string& part, double seconds);
    // Waits until the window's title is exactly `title`, or anything but it.
    bool waitForTitleEqual(XWindowId window, const std::string& title, double seconds);
    bool waitForTitleOtherThan(XWindowId window, const std::string& title, double seconds);

    // Gives a character a key of its own before a client starts: xdotool would otherwise map
    // one while typing, and a client may read the key before it has seen the new mapping.
    bool giveKey(char32_t character);

    // ---- input as a person makes it (XTEST through xdotool)
    bool click(XWindowId window, int x, int y);
    bool type(XWindowId window, const std::string& text);
    bool key(XWindowId window, const std::string& keys);
    // The left button pressed at (x1, y1), moved to (x2, y2) in `steps` steps, released.
    bool drag(XWindowId window, int x1, int y1, int x2, int y2, int steps = 10);

    // What the window shows, as the X server has it.
    Pixels grab(XWindowId window);
    // Asks the window to close, as a window manager's close button does.
    void close(XWindowId window);
    // Destroys the window from this client, as a window manager killing it does.
    bool destroy(XWindowId window);

private:
    bool waitForTitleWhere(XWindowId window, double seconds, const std::function<bool(const std::string&)>& wanted);
    bool focus(XWindowId window);
    bool xdotool(const std::vector<std::string>& words);
    std::optional<XWindowId> findWindow(const std::string& prefix);
    // Drains what the server sent, then waits for more; false once the deadline passed.
    bool waitForEvent(SteadyClock::time_point deadline);

    pid_t pid_ = -1;
    std::string name_;
    _XDisplay* display_ = nullptr;
};

}  // namespace qvtest
