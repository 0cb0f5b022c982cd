#include "offline/OfflineConnections.h"

#include "config/OfflineReadLogSeam.h"
#include "offline/OffLineLog.h"

#include <memory>

namespace qv {

void OfflineConnections::install() {
    OfflineReadLogSeam::install([] { return std::make_shared<OffLineLog>(); },
                                [](OffLineLog& log) { log.deleteOfflineLogFile(); });
}

}  // namespace qv
