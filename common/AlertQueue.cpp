/*
 * Decides whether an alert is presented now or kept in a first-in, first-out queue. All calls
 * share one state: the waiting alerts, a count of overlay holds and a count of open asking scopes.
 * Raising an alert and releasing the last hold both end in the same draining loop.
 */
#include "common/AlertQueue.h"

#include "common/commonAppDelegate.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

#include <deque>

namespace qv {

namespace {

// Main thread only; kept for the life of the process, like the main loop.
struct QueueState {
    std::deque<std::shared_ptr<pf::AlertController>> waiting;
    int overlayHolds = 0;
    int askingUnderOverlay = 0;
};

QueueState& state() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static auto* kept = new QueueState;
    return *kept;
}

bool isAlert(const std::shared_ptr<pf::ViewController>& controller) {
    return dynamic_cast<const pf::AlertController*>(controller.get()) != nullptr;
}

}  // namespace

// Climbs from the root through presented screens and stops below the first alert: root, sheet,
// alert gives the sheet.
std::shared_ptr<pf::ViewController> AlertQueue::presenter() {
    const std::shared_ptr<pf::Window> window = commonAppDelegate::window();
    std::shared_ptr<pf::ViewController> screen = window ? window->rootViewController() : nullptr;
    while (screen) {
        const auto presented = screen->presentedViewController();
        if (!presented || isAlert(presented)) break;
        screen = presented;
    }
    return screen;
}

void AlertQueue::present(std::shared_ptr<pf::AlertController> alert) {
    if (!alert) return;
    QueueState& queue = state();
    // This path passes by the alerts already waiting; without a screen the alert joins the queue
    // like the others.
    if (queue.overlayHolds > 0 && queue.askingUnderOverlay > 0) {
        if (const auto screen = presenter()) {
            screen->presentViewController(alert, true);
            return;
        }
    }
    queue.waiting.push_back(std::move(alert));
    presentWaiting();
}

void AlertQueue::presentWaiting() {
    QueueState& queue = state();
    // The hold count and the screen are looked up again for each alert, and an alert leaves the
    // queue before it is presented, so a nested call cannot present it twice.
    while (!queue.waiting.empty() && queue.overlayHolds == 0) {
        const auto screen = presenter();
        if (!screen) return;
        const auto alert = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        screen->presentViewController(alert, true);
    }
}

void AlertQueue::holdForOverlay() { ++state().overlayHolds; }

void AlertQueue::releaseForOverlay() {
    QueueState& queue = state();
    // A release without a hold is ignored, which keeps the count from going negative and blocking
    // nothing later. With two holds, only the second release presents.
    if (queue.overlayHolds == 0) return;
    if (--queue.overlayHolds == 0) presentWaiting();
}

bool AlertQueue::isHeldForOverlay() { return state().overlayHolds > 0; }

size_t AlertQueue::waitingCount() { return state().waiting.size(); }

void AlertQueue::resetForTesting() { state() = QueueState{}; }

AlertQueue::AskingUnderOverlay::AskingUnderOverlay() { ++state().askingUnderOverlay; }

AlertQueue::AskingUnderOverlay::~AskingUnderOverlay() { --state().askingUnderOverlay; }

}  // namespace qv
