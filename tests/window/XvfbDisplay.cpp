/*
 * Starts a private X server as a child process, connects to it and drives windows there for tests.
 * Mouse and key input goes out through separate xdotool runs on the same display, while titles,
 * pixels, key mappings and focus use the connection in display_. The waits share one loop: look at
 * the current state, then let waitForEvent drain the queue and sleep until the server sends more
 * or the deadline passes. The calls that use display_ need a constructor that got through, so
 * isOpen() has to be true first.
 */
#include "XvfbDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qvtest {

namespace {

// A window may go between listing it and asking for its title (SDL makes and drops one while
// it starts): such an error is an answer of nothing, not a reason to end the process.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The first folder that holds an executable match wins. With "/a:/b" the loop takes "/a" from
// start 0 and "/b" from start 3; there find returns npos, min turns it into 5, and start becomes
// 6, which ends the loop.
std::optional<std::string> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    // The <= also looks at an empty last entry, for which the candidate is the bare name in the
    // current folder.
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const auto candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// Runs a program with arguments, its output discarded; its exit status, or -1.
int runProgram(const std::vector<std::string>& words, const std::string& display) {
    // The pointers borrow the strings of words, which outlive the spawn.
    std::vector<char*> arguments;
    for (const auto& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    const std::string displayVariable = "DISPLAY=" + display;
    // The inherited DISPLAY is left out below, so the child sees the wanted one and not that of
    // the desktop the tests run from.
    std::vector<char*> environment{const_cast<char*>(displayVariable.c_str())};
    for (char** variable = environ; *variable; ++variable) {
        if (!std::string(*variable).starts_with("DISPLAY=")) environment.push_back(*variable);
    }
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // This redirects standard output alone; the program's error messages still reach the caller's
    // stderr.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // No child exists then, and waitpid with -1 would wait for whichever child ends first, the X
    // server included.
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and counts as -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> XvfbDisplay::missingTools() {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!onPath(tool)) return std::string(tool) + " is not installed (scripts/deps installs it): the window tests did not run";
    }
    return std::nullopt;
}

// An early return leaves display_ null, which isOpen() reports.
XvfbDisplay::XvfbDisplay() {
    int ends[2];
    if (::pipe(ends) != 0) return;
    const std::string fd = std::to_string(ends[1]);
    const char* arguments[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1600x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The parent closes its own write end after the spawn, so a server that dies early gives end
    // of file at once instead of a 20 second wait.
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    if (::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(arguments), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // Xvfb writes its display number once it takes connections.
    std::string number;
    // Digits are read up to the newline: "99" and a newline make name_ ":99". The 20 seconds apply
    // to each byte, not to the whole number.
    pollfd ready{ends[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && ::poll(&ready, 1, 20000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ends[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    // Xlib keeps one error handler for the whole process, so this covers its other connections
    // too.
    XSetErrorHandler(ignoreError);
}

XvfbDisplay::~XvfbDisplay() {
    // The connection closes while the server still runs; Xlib ends the process when it loses a
    // server it is talking to.
    if (display_) XCloseDisplay(display_);
    // With a pid of -1, kill would signal every process the user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<XWindowId> XvfbDisplay::waitForWindow(const std::string& prefix, double seconds) {
    const auto deadline = deadlineAfter(seconds);
    // Selected before the first look, so a window that appears after it still wakes the wait.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    do {
        if (auto window = findWindow(prefix)) {
            XWindowAttributes attributes;
            // A title can be set before the window is mapped, and the server refuses focus to a
            // window that is not viewable.
            if (XGetWindowAttributes(display_, *window, &attributes) && attributes.map_state == IsViewable) {
                // The title waits depend on this: a changed title now sends an event that wakes
                // them.
                XSelectInput(display_, *window, PropertyChangeMask);
                return window;
            }
        }
    } while (waitForEvent(deadline));
    return std::nullopt;
}

// Empty when the window has no title and also when it is gone.
std::string XvfbDisplay::title(XWindowId window) {
    char* name = nullptr;
    std::string text;
    if (XFetchName(display_, window, &name) && name) text = name;
    if (name) XFree(name);
    return text;
}

bool XvfbDisplay::waitForTitleWhere(XWindowId window, double seconds,
                                    const std::function<bool(const std::string&)>& wanted) {
    const auto deadline = deadlineAfter(seconds);
    do {
        if (wanted(title(window))) return true;
    } while (waitForEvent(deadline));
    // One last look catches a title that changed between the previous check and the deadline.
    return wanted(title(window));
}

bool XvfbDisplay::waitForTitle(XWindowId window, const std::string& part, double seconds) {
    return waitForTitleWhere(window, seconds, [&](const std::string& shown) { return shown.find(part) != std::string::npos; });
}

bool XvfbDisplay::waitForTitleEqual(XWindowId window, const std::string& wanted, double seconds) {
    return waitForTitleWhere(window, seconds, [&](const std::string& shown) { return shown == wanted; });
}

bool XvfbDisplay::waitForTitleOtherThan(XWindowId window, const std::string& left, double seconds) {
    // An empty title is not taken as another one, because title() also gives it for a window that
    // is gone.
    return waitForTitleWhere(window, seconds, [&](const std::string& shown) { return !shown.empty() && shown != left; });
}

bool XvfbDisplay::giveKey(char32_t character) {
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(display_, &first, &last);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perCode);
    if (!map) return false;
    int unused = 0;
    // Searches down from the highest code for one without symbols. Each code owns perCode entries:
    // with first 8 and perCode 7, code 10 starts at entry 14. Zero is no valid key code, so it can
    // stand for none found.
    for (int code = last; code >= first && !unused; --code) {
        const KeySym* symbols = map + static_cast<ptrdiff_t>(code - first) * perCode;
        if (std::all_of(symbols, symbols + perCode, [](KeySym symbol) { return symbol == NoSymbol; })) unused = code;
    }
    XFree(map);
    if (!unused) return false;
    // For example, U+20AC becomes 0x10020AC.
    KeySym symbol = 0x1000000 | character;  // X's keysym of a Unicode character
    XChangeKeyboardMapping(display_, unused, 1, &symbol, 1);
    // The round trip makes sure the server has the new mapping before a client is started.
    XSync(display_, False);
    return true;
}

bool XvfbDisplay::click(XWindowId window, int x, int y) {
    return xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click", "1"});
}

bool XvfbDisplay::drag(XWindowId window, int x1, int y1, int x2, int y2, int steps) {
    const std::string id = std::to_string(window);
    std::vector<std::string> words{"mousemove", "--window", id, std::to_string(x1), std::to_string(y1), "mousedown", "1"};
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the end point: 0 to 25
        // in 10 steps goes 2, 5, 7 and so on to 25. With no steps the button is pressed and
        // released at the start.
        const int x = x1 + (x2 - x1) * step / steps, y = y1 + (y2 - y1) * step / steps;
        words.insert(words.end(), {"sleep", "0.02", "mousemove", "--window", id, std::to_string(x), std::to_string(y)});
    }
    words.insert(words.end(), {"mouseup", "1"});
    return xdotool(words);
}

bool XvfbDisplay::type(XWindowId window, const std::string& text) {
    return focus(window) && xdotool({"type", "--delay", "20", text});
}

bool XvfbDisplay::key(XWindowId window, const std::string& keys) { return focus(window) && xdotool({"key", keys}); }

Pixels XvfbDisplay::grab(XWindowId window) {
    Pixels pixels;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return pixels;
    XImage* image = XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.width = image->width, pixels.height = image->height;
    for (int y = 0; y < image->height; ++y) {
        // Pixel (x, y) ends up at rgb[y * width + x].
        for (int x = 0; x < image->width; ++x) pixels.rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
}

void XvfbDisplay::close(XWindowId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    // Nothing waits for the client's reaction, so the window may still exist on return.
    XFlush(display_);
}

bool XvfbDisplay::destroy(XWindowId window) { return xdotool({"windowclose", std::to_string(window)}); }

// The keyboard's events go to the window from the next request on: the server has set the
// focus once the round trip returns (there is no window manager to move it elsewhere).
bool XvfbDisplay::focus(XWindowId window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    return true;
}

bool XvfbDisplay::xdotool(const std::vector<std::string>& words) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), words.begin(), words.end());
    return runProgram(command, name_) == 0;
}

std::optional<XWindowId> XvfbDisplay::findWindow(const std::string& prefix) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::optional<XWindowId> found;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
    // Children are listed from the bottom of the stack up, so the lowest match wins. Without a
    // window manager to reparent them, top-level windows are direct children of the root.
    for (unsigned i = 0; i < count && !found; ++i) {
        if (title(children[i]).starts_with(prefix)) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

bool XvfbDisplay::waitForEvent(SteadyClock::time_point deadline) {
    // The events serve as wake-ups and are dropped, as callers read the state anew. Draining comes
    // first because events Xlib has already queued no longer make the socket readable.
    XEvent event;
    while (XPending(display_)) XNextEvent(display_, &event);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) return false;
    // The sleep is capped at 200 ms, since an event that came after the caller's look may just
    // have been drained. The result is true even if nothing arrived, so the caller looks again.
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    (void)::poll(&connection, 1, static_cast<int>(std::min<long long>(left, 200)));
    return true;
}

}  // namespace qvtest
