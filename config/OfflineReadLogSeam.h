#pragma once
// How the configuration floor reaches the log of offline reads, which lives in the offline
// room above it: the session hub makes the log through this seam, and the settings empty it
// when the server switches the log off, and the storage facade notes a read of an offline
// copy handed to another application. The offline room installs them at start-up
// (OfflineConnections). With nothing installed the hub holds no log and no read is noted.
//
// Threads: installed once on the main thread before the hub is created; make and clear may
// then be called from any thread.

#include "common/SeamSlot.h"

#include <functional>
#include <memory>
#include <string>

namespace qv {

class OffLineLog;

class OfflineReadLogSeam {
public:
    using Maker = HeldObjectSeam<OffLineLog>::Maker;
    using Clearer = HeldObjectSeam<OffLineLog>::Action;
    using ReadNoter = std::function<void(OffLineLog& log, const std::string& shownPath)>;

    OfflineReadLogSeam() = delete;

    static void install(Maker maker, Clearer clear);
    // A new log read from its file; nothing while no maker is installed.
    static std::shared_ptr<OffLineLog> make();
    // Empties the log and its file.
    static void clear(OffLineLog& log);
    static void installReadNoter(ReadNoter noter);
    // Adds a read entry for the path as the user sees it.
    static void noteRead(OffLineLog& log, const std::string& shownPath);
};

}  // namespace qv
