#pragma once
// The order in which alerts reach the person; nothing is dropped.
//
// An alert never covers another: while alerts are up, a new one is presented on the screen
// under them, where the platform keeps it waiting until those before it have gone (first
// asked, first shown). Alerts also wait here, in the order they were raised, while no window
// shows a screen (start-up) and while the activity overlay spins; they are presented when a
// screen shows (presentWaiting) or when the last overlay goes. The questions that the work
// under the overlay asks itself, and waits for before the overlay can go (the overwrite
// question of a paste, the read-only question of a locked file), are asked inside an
// AskingUnderOverlay scope and show over the overlay at once.
//
//   raised ──no screen, or overlay up──▶ waiting here ──screen shows / overlay gone──▶ presented
//      └──────────────────────────────────────────────────────────────────────────────▶ presented
//   presented = on top, or waiting on the screen under the alerts up until they go
//
// Main thread only.

#include <cstddef>
#include <memory>

namespace pf {
class AlertController;
class ViewController;
}  // namespace pf

namespace qv {

class AlertQueue {
public:
    AlertQueue() = delete;

    // Presents the alert now or when its turn comes, as above.
    static void present(std::shared_ptr<pf::AlertController> alert);
    // Presents the alerts waiting here, in order, unless an overlay still spins.
    static void presentWaiting();
    // The screen a new alert is presented on: the application window's top screen, or, while
    // alerts are up, the screen under the first of them. Nil without a window or root.
    static std::shared_ptr<pf::ViewController> presenter();

    // An overlay began to spin / stopped (each holder releases once; the last release
    // presents what waited).
    static void holdForOverlay();
    static void releaseForOverlay();
    static bool isHeldForOverlay();
    // How many alerts wait here (not those waiting on a screen in the platform).
    static size_t waitingCount();
    // Forgets the waiting alerts and the holds (tests).
    static void resetForTesting();

    // While one lives, alerts raised on the main thread show over a spinning overlay.
    class AskingUnderOverlay {
    public:
        AskingUnderOverlay();
        ~AskingUnderOverlay();
        AskingUnderOverlay(const AskingUnderOverlay&) = delete;
        AskingUnderOverlay& operator=(const AskingUnderOverlay&) = delete;
    };
};

}  // namespace qv
