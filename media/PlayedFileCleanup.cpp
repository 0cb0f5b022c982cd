/*
 * Decides what happens to a played file's local copy. The keep-or-delete rule comes first, then a
 * check on the path's text, so a kept file never reaches the folder test.
 */
#include "media/PlayedFileCleanup.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"

#include <cstdio>
#include <filesystem>

namespace qv {

namespace {

bool isBelowTemporaryFolder(const std::string& path) {
    // Normalising both sides resolves "..": with folder "/tmp/a", the path "/tmp/a/../b" becomes
    // "/tmp/b" and is refused. The added "/" keeps "/tmp/ab/x" from matching.
    const std::string folder = std::filesystem::path(Path::temporaryDirectory()).lexically_normal().string();
    const std::string file = std::filesystem::path(path).lexically_normal().string();
    return !folder.empty() && file.size() > folder.size() + 1 && file.starts_with(folder + "/");
}

}  // namespace

bool PlayedFileCleanup::mustDelete(bool isOffline) {
    const auto record = commonAppDelegate::configDefine();
    // A missing record counts as cache off, so the file is deleted.
    const bool cacheOff = !record || record->cacheOn.load() == 0;
    return cacheOff || isOffline;
}

void PlayedFileCleanup::afterPlaying(const std::optional<std::string>& path, bool isOffline) {
    if (!path || path->empty() || !mustDelete(isOffline)) return;
    if (!isBelowTemporaryFolder(*path)) {
        std::fprintf(stderr, "player: kept %s, which is not below the temporary folder\n", path->c_str());
        return;
    }
    Path::deleteFile(*path);
}

}  // namespace qv
