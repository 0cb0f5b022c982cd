#include "storage/StorageConnections.h"

#include "config/CalendarDataManager.h"
#include "config/OfflineEngineSeam.h"
#include "config/Settings.h"
#include "storage/OffLineBatchThread.h"
#include "storage/StorageServiceLogic.h"

#include <memory>

namespace qv {

void StorageConnections::install() {
    OfflineEngineSeam::install([] { return std::make_shared<OffLineBatchThread>(); },
                               [](OffLineBatchThread& engine) { engine.stopBatch(); });
    CalendarDataManager::installEventSummaryReader(&StorageServiceLogic::getEventSummary);
    Settings::installBriefCaseEraser(&StorageServiceLogic::deleteALLBriefCase);
}

}  // namespace qv
