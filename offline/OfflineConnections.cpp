/*
 * Registers factories and callbacks with two seams of the lower floors, so that those floors can
 * build the engine's work and the read log without including this room's headers. Nothing is built
 * here: each lambda runs when its seam calls it.
 */
#include "offline/OfflineConnections.h"

#include "config/OfflineReadLogSeam.h"
#include "offline/OffLineEngineThread.h"
#include "offline/OffLineLog.h"
#include "storage/offline/OffLineEngineWorkSeam.h"

#include <memory>
#include <string>

namespace qv {

void OfflineConnections::install() {
    OffLineEngineWorkSeam::install(
        [](OffLineBatchThread& engine) -> std::unique_ptr<OffLineEngineWork> { return std::make_unique<OffLineEngineThread>(engine); });
    OfflineReadLogSeam::install([] { return std::make_shared<OffLineLog>(); },
                                [](OffLineLog& log) { log.deleteOfflineLogFile(); });
    OfflineReadLogSeam::installReadNoter(
        [](OffLineLog& log, const std::string& shownPath) { log.createJsonAndSaveOfflineLogFP(shownPath); });
}

}  // namespace qv
