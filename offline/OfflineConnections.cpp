#include "offline/OfflineConnections.h"

#include "config/OfflineReadLogSeam.h"
#include "offline/OffLineLog.h"

#include <memory>
#include <string>

namespace qv {

void OfflineConnections::install() {
    OfflineReadLogSeam::install([] { return std::make_shared<OffLineLog>(); },
                                [](OffLineLog& log) { log.deleteOfflineLogFile(); });
    OfflineReadLogSeam::installReadNoter(
        [](OffLineLog& log, const std::string& shownPath) { log.createJsonAndSaveOfflineLogFP(shownPath); });
}

}  // namespace qv
