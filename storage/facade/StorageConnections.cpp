/*
 * Fills hooks declared in the configuration layer with storage functions and factories, so that
 * layer can create, stop or call storage objects through them. The five installations do not
 * depend on one another's order.
 */
#include "storage/facade/StorageConnections.h"

#include "config/CalendarDataManager.h"
#include "config/CallPlacementSeam.h"
#include "config/HubListCachesSeam.h"
#include "config/OfflineEngineSeam.h"
#include "config/Settings.h"
#include "storage/facade/HubListCaches.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/phonebook/PhoneCallPlacement.h"
#include "storage/facade/StorageServiceLogic.h"

#include <memory>

namespace qv {

void StorageConnections::install() {
    // Two functions go in together: one makes a new engine on each call, the other stops the
    // engine it is handed.
    OfflineEngineSeam::install([] { return std::make_shared<OffLineBatchThread>(); },
                               [](OffLineBatchThread& engine) { engine.stopBatch(); });
    CalendarDataManager::installEventSummaryReader(&StorageServiceLogic::getEventSummary);
    Settings::installBriefCaseEraser(&StorageServiceLogic::deleteALLBriefCase);
    HubListCachesSeam::install([] { return std::make_shared<HubListCaches>(); });
    CallPlacementSeam::install(&PhoneCallPlacement::place);
}

}  // namespace qv
