#pragma once
// One top-level folder kept on the device by the offline engine. The engine's own thread
// changes it under the engine's job lock.

#include "storage/OffLineData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

struct JobObject {
    std::string folderName;  // unescaped
    int64_t folderType = -1;  // 0 My Folder, 1 Share Folder, -1 neither
    bool isDel = false;       // the job is switched off
    std::shared_ptr<OffLineData> data = std::make_shared<OffLineData>();
};

}  // namespace qv
