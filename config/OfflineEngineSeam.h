#pragma once
// How the session hub makes and stops the offline engine, whose state lives on the storage
// floor above the hub: the storage room installs both at start-up (StorageConnections). With
// nothing installed the hub makes no engine.
//
// Threads: installed once on the main thread before the hub is created; make and stop may
// then be called from any thread.

#include "common/SeamSlot.h"

#include <memory>

namespace qv {

class OffLineBatchThread;

class OfflineEngineSeam {
public:
    using Maker = HeldObjectSeam<OffLineBatchThread>::Maker;
    using Stopper = HeldObjectSeam<OffLineBatchThread>::Action;

    OfflineEngineSeam() = delete;

    static void install(Maker maker, Stopper stop);
    // A new engine; nothing while no maker is installed.
    static std::shared_ptr<OffLineBatchThread> make();
    static void stop(OffLineBatchThread& engine);
};

}  // namespace qv
