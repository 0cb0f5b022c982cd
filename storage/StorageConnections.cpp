/*
 * Hands storage functions and factories to the configuration layer's hooks, so that layer can use
 * them without naming the storage classes itself.
 */
#include "storage/StorageConnections.h"

#include "config/CalendarDataManager.h"
#include "config/CallPlacementSeam.h"
#include "config/HubListCachesSeam.h"
#include "config/OfflineEngineSeam.h"
#include "config/Settings.h"
#include "storage/HubListCaches.h"
#include "storage/OffLineBatchThread.h"
#include "storage/PhoneCallPlacement.h"
#include "storage/StorageServiceLogic.h"

#include <memory>

namespace qv {

void StorageConnections::install() {
    // The engine comes with its own stop function, so the holder can end a batch through the seam.
    OfflineEngineSeam::install([] { return std::make_shared<OffLineBatchThread>(); },
                               [](OffLineBatchThread& engine) { engine.stopBatch(); });
    CalendarDataManager::installEventSummaryReader(&StorageServiceLogic::getEventSummary);
    Settings::installBriefCaseEraser(&StorageServiceLogic::deleteALLBriefCase);
    // The factory creates a new cache object each time it is called.
    HubListCachesSeam::install([] { return std::make_shared<HubListCaches>(); });
    CallPlacementSeam::install(&PhoneCallPlacement::place);
}

}  // namespace qv
