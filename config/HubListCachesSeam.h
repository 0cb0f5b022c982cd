#pragma once
// How the session hub makes its shared list caches (HubListCaches), which live on the
// storage floor above the hub and read the server through the storage facade: the storage
// room installs the maker at start-up (StorageConnections). With nothing installed the hub
// has no list caches.
//
// Threads: installed once on the main thread before the hub is created; make may then be
// called from any thread.

#include "common/SeamSlot.h"

#include <functional>
#include <memory>

namespace qv {

class HubListCaches;

class HubListCachesSeam {
public:
    using Maker = std::function<std::shared_ptr<HubListCaches>()>;

    HubListCachesSeam() = delete;

    static void install(Maker maker);
    // New list caches; nothing while no maker is installed.
    static std::shared_ptr<HubListCaches> make();
};

}  // namespace qv
