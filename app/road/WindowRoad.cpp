// The client in a desktop window: the demo device's application launched against the server
// and shown in a window that a person uses with the mouse and the keyboard. Closing the window
// is leaving the application: it resigns active and goes to the background, and main then
// terminates it. Each of those steps prints a line as the application posts it.
#include "app/road/Road.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/MoviePlayback.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "app/road/ScreenCheckRules.h"
#include "platform/window/DeviceWindow.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace qv::road {

namespace {

// Prints each step of leaving the application as it is posted.
std::vector<pf::ObserverToken> reportLeaving() {
    std::vector<pf::ObserverToken> tokens;
    for (std::string_view name : {pf::kApplicationWillResignActiveNotification, pf::kApplicationDidEnterBackgroundNotification,
                                  pf::kApplicationWillTerminateNotification}) {
        tokens.push_back(pf::NotificationCenter::defaultCenter().addObserver(std::string(name), [](const pf::Notification& posted) {
            std::printf("window: %s\n", posted.name.c_str());
            std::fflush(stdout);
        }));
    }
    return tokens;
}

}  // namespace

int showInWindow(const Context& context, int scale) {
    if (!pf::DeviceWindow::displayNamed()) {
        std::fprintf(stderr, "quorvane: --window needs a desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return 2;
    }
    // The desktop's own sound devices, chosen once for the whole run before the device starts
    // (with the desktop's microphone, the walk's hum stays out of it).
    for (const auto& line : pf::AudioDevices::choose()) std::printf("window: %s\n", line.c_str());
    // The movie player shows the movie itself, not only its name.
    pf::MoviePlayback::allowPictures(true);
    if (!launchDemoDevice(context)) return 1;
    pf::Error error;
    auto window = pf::DeviceWindow::open(
        {scale, ScreenCheckRules::kApplicationName, context.output, ScreenCheckRules::exceptions()}, &error);
    if (!window) {
        std::fprintf(stderr, "quorvane: no window: %s\n", error.message.c_str());
        return 2;
    }
    const auto leaving = reportLeaving();
    std::printf("window: open at scale %d; F2 turns the device, F12 writes the screen, closing the window quits\n", scale);
    std::fflush(stdout);
    window->run();
    std::printf("window: closed\n");
    window.reset();
    pf::Application::shared().enterBackground();
    return 0;
}

}  // namespace qv::road
