#include "config/Settings.h"

#include <algorithm>
#include <utility>

namespace qv {

void Settings::setReadOnlyPaths(std::vector<std::string> paths) {
    std::lock_guard lock(readOnlyLock_);
    readOnlyPaths_ = std::move(paths);
}

bool Settings::folderIsReadOnly(std::string_view path) const {
    std::lock_guard lock(readOnlyLock_);
    return std::any_of(readOnlyPaths_.begin(), readOnlyPaths_.end(),
                       [path](const std::string& readonlyPath) { return hasPrefixPath(path, readonlyPath); });
}

bool Settings::hasPrefixPath(std::string_view path, std::string_view readonlyPath) {
    if (path.empty() || readonlyPath.empty()) return false;
    if (readonlyPath.back() == '/') return path.starts_with(readonlyPath);
    if (!path.starts_with(readonlyPath)) return false;
    return path.size() == readonlyPath.size() || path[readonlyPath.size()] == '/';
}

}  // namespace qv
