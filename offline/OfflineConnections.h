#pragma once
// What the offline room installs at start-up into the floors below: how the session hub
// makes the log of offline reads and how the settings empty it, and the offline engine's work
// behind the engine's state. The application calls
// install() once on the main thread before it creates the hub; tests that build a hub call
// it too.

namespace qv {

class OfflineConnections {
public:
    OfflineConnections() = delete;
    static void install();
};

}  // namespace qv
