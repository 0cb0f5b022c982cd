#pragma once
// How the call methods hand a chosen call to its placement, which looks the number's name up
// through the storage facade and logs the call in the session hub's history, both on the
// storage floor above: the storage room installs the placer at start-up (StorageConnections).
// With nothing installed a chosen call goes nowhere.
//
// Threads: installed once on the main thread at start-up; place runs on the main thread.

#include "common/SeamSlot.h"
#include "config/PhoneCallAppsDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class CallPlacementSeam {
public:
    // One chosen call, as the call methods leave it.
    struct Call {
        std::string methodKey;                 // the chosen method's key
        std::string urlString;                 // its URL with the number filled in
        int64_t errorDisplay = 0;              // the method's choice when no application opens it
        std::optional<std::string> name;       // the name passed in
        std::string number;                    // the stripped number, logged and looked up
        std::weak_ptr<PhoneCallAppsDelegate> delegate;
    };
    using Placer = std::function<void(const Call&)>;

    CallPlacementSeam() = delete;

    static void install(Placer placer);
    // False when no placer is installed.
    static bool place(const Call& call);
};

}  // namespace qv
