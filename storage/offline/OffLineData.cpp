/*
 * Removes a job's offline files from the device and keeps its lists of changed paths. Deletions go
 * through deleteOfflineCopy, for file keys only, since folder keys have no copy to remove here.
 * clearALLUpdateOrDeleteFiles takes listLock itself; clearData and addUpdateOrDeleteFiles take no
 * lock, so their callers must guard the map or list.
 */
#include "storage/offline/OffLineData.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>

namespace qv {

bool OffLineData::isFileKey(const std::string& key) { return key.starts_with("/FILE") || key.starts_with("/SHAREFILE"); }

void OffLineData::deleteThumbnailPath(const std::string& serverPath, int64_t size) {
    const std::string name = StorageServiceLogic::offlineThumbnailPath(serverPath, size);
    const std::string path = Path::fullPathOfTempFile(name, "image", false);
    if (!path.empty() && pf::FileUtil::exists(path)) Path::deleteFile(path);
}

void OffLineData::deleteOfflineCopy(const std::string& fileKey, bool withCommand) {
    if (const auto copy = Path::getOffLineLocalPath(fileKey); copy && pf::FileUtil::exists(*copy)) Path::deleteFile(*copy);
    // The command file goes only on request: clearData asks for it, clearALLUpdateOrDeleteFiles
    // leaves it in place.
    if (withCommand) {
        const auto command = Path::getOffLineLocalPath(fileKey, "cmd");
        if (command && pf::FileUtil::exists(*command)) Path::deleteFile(*command);
    }
    deleteThumbnailPath(fileKey, kThumbnailSize);
}

void OffLineData::clearData() {
    // The keys are needed to find the files, so the map is emptied only after this loop.
    for (const auto& [key, command] : fileMapData) {
        if (isFileKey(key)) deleteOfflineCopy(key, true);
    }
    fileMapData.clear();
    downloadInit();
}

void OffLineData::downloadInit() {
    downloadNeedFile.clear();
    downloadIndex = 0;
    downloadCount = 0;
}

void OffLineData::addUpdateOrDeleteFiles(std::vector<std::string>& list, const std::string& path) {
    std::string current = path;
    // Adds the path and its parents, without duplicates: "/FOLDER/a/b" adds itself, "/FOLDER/a"
    // and "/FOLDER", then stops at the leading slash. A file key is added alone.
    while (!current.empty()) {
        if (std::find(list.begin(), list.end(), current) == list.end()) list.push_back(current);
        if (isFileKey(current)) return;
        const size_t slash = current.rfind('/');
        if (slash == std::string::npos || slash == 0) return;
        current.resize(slash);
    }
}

void OffLineData::clearALLUpdateOrDeleteFiles() {
    std::lock_guard lock(listLock);
    for (const std::string& key : deleteFiles) {
        if (isFileKey(key)) deleteOfflineCopy(key, false);
    }
    updateFiles.clear();
    deleteFiles.clear();
}

}  // namespace qv
