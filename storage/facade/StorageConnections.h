#pragma once
// What the storage room installs at start-up into the configuration floor below it: how
// the session hub makes and stops the offline engine, how the hub reads the calendar's
// month marks, how it makes its shared list caches, how the settings erase the briefcase
// when the server switches it off, and how a chosen call is placed (PhoneCallPlacement).
// The application calls install() once on the main thread before it creates the hub;
// tests that build a hub call it too. Installing again replaces the same hooks.

namespace qv {

class StorageConnections {
public:
    StorageConnections() = delete;
    static void install();
};

}  // namespace qv
