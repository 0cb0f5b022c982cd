#pragma once
// Turns GLib's default main context (the web engine's loop) from the platform's main run loop.
//
// The main thread runs every GLib source: a turn prepares the context, polls its descriptors
// without waiting, dispatches what is ready (a few rounds at most) and hands the descriptors and
// the context's next time-out to a watcher thread. The watcher only polls them (bounded) and
// posts the next turn to the main loop; it never dispatches. So the main loop never blocks on
// GLib, GLib's callbacks run from a plain task of the main loop, and a turn met again inside
// one of those callbacks (a nested run) does nothing.
//
// Started by the first web page and kept while any page holds it (acquire/release); the last
// release stops and joins the watcher. Main thread only.

#include <memory>

namespace pf {

class GLibLoopPump {
public:
    // Holds the pump running while the returned handle lives.
    static std::shared_ptr<void> acquire();
    // Runs what GLib has ready now (tests and waits that need an answer within this turn).
    static void turnNow();
};

}  // namespace pf
