/*
 * Rebuilds a thumbnail's local name from its server path and size, then deletes that file if it
 * exists, so a missing thumbnail is no error.
 */
#include "storage/OffLineData.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "storage/StorageServiceLogic.h"

namespace qv {

void OffLineData::deleteThumbnailPath(const std::string& serverPath, int64_t size) {
    const std::string name = StorageServiceLogic::offlineThumbnailPath(serverPath, size);
    const std::string path = Path::fullPathOfTempFile(name, "image", false);
    if (!path.empty() && pf::FileUtil::exists(path)) Path::deleteFile(path);
}

}  // namespace qv
