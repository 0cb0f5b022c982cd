#pragma once
// What the window tests and the window benchmark share: the emulator with its demo data in this
// process, the demo account, where the login screen has its fields, and signing in there with
// the mouse and keyboard as a person does.

#include "XvfbDisplay.h"

#include "server/DemoData.h"
#include "server/RequestRecorder.h"
#include "server/Server.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace qvtest {

// The demo data's account.
inline constexpr const char* kDemoCompany = "demo";
inline constexpr const char* kDemoUser = "alice";
inline constexpr const char* kDemoPassword = "alice123";

// Where the login screen has its fields and its button, in points (375 × 667); the fields and
// the button stand on the screen's bottom, so a taller screen moves them down by what it adds.
inline constexpr int kCompanyFieldX = 200, kCompanyFieldY = 466;
inline constexpr int kSignInX = 187, kSignInY = 631;
inline constexpr int kBackgroundX = 180, kBackgroundY = 100;
inline constexpr int kDefaultScreenHeight = 667;
// The main menu's title, as the window shows it.
inline constexpr const char* kMainMenuTitle = "Quorvane - Home";
// The login screen has no title of its own nor a screen below it: the application's name.
inline constexpr const char* kLoginTitle = "Quorvane";

// The emulator with its demo data, in this process (it logs nothing unless asked).
class DemoServer {
public:
    DemoServer() : server_(qvserver::ServerConfig::demo(), qvserver::ServerOptions{}) {
        qvserver::DemoData::populate(server_.store(), server_.config());
        port_ = server_.start();
    }
    // The demo's records too (the phone book's contacts, calls, events), as the program's --demo.
    void addRecords() { qvserver::DemoData::addRecords(server_.records(), server_.store(), server_.config()); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool running() const { return port_ != 0; }

    // Waits until the emulator has received `count` GET requests of `path` (with or without
    // a query); false when they have not all come after `seconds`.
    bool waitForGets(const std::string& path, std::size_t count, double seconds) {
        const auto deadline = deadlineAfter(seconds);
        while (getsOf(path) < count) {
            if (SteadyClock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the client's requests are on their way
        }
        return true;
    }

private:
    std::size_t getsOf(const std::string& path) {
        const auto requests = server_.recorder().requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& request) {
            return request.method == "GET" && (request.target == path || request.target.starts_with(path + "?"));
        }));
    }

    qvserver::Server server_;
    int port_ = 0;
};

// The demo account typed into the login screen's fields (a click, then Tab from field to
// field); a click on the background puts the keyboard away, then the sign-in button is
// clicked. False when an input could not be sent. `scale` is the window's, `screenHeight` the
// device screen's in points.
inline bool signInWithTheButton(XvfbDisplay& display, XWindowId window, int scale = 1,
                                int screenHeight = kDefaultScreenHeight) {
    const int down = screenHeight - kDefaultScreenHeight;
    return display.click(window, kCompanyFieldX * scale, (kCompanyFieldY + down) * scale) &&
           display.type(window, kDemoCompany) && display.key(window, "Tab") && display.type(window, kDemoUser) &&
           display.key(window, "Tab") && display.type(window, kDemoPassword) &&
           display.click(window, kBackgroundX * scale, kBackgroundY * scale) &&
           display.click(window, kSignInX * scale, (kSignInY + down) * scale);
}

}  // namespace qvtest
