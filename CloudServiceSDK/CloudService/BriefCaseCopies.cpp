/*
 * Maps a file's key to a path in the offline store, either by the whole key below its root or by
 * its last component alone, and looks for copies in that order.
 */
#include "CloudServiceSDK/CloudService/BriefCaseCopies.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"

#include <string_view>

namespace qv {

namespace {

std::optional<std::string> lastComponentCopy(const std::string& key) {
    return Path::getOffLineLocalPath("/BRIEFCASE/" + pf::FileUtil::lastComponent(key));
}

}  // namespace

std::optional<std::string> BriefCaseCopies::copyPath(const std::string& key) {
    for (const std::string_view root : {"/FILE/", "/SHAREFILE/"}) {
        // "/FILE/12/a.txt" loses its first 6 characters and becomes "/BRIEFCASE/12/a.txt".
        if (key.starts_with(root)) return Path::getOffLineLocalPath("/BRIEFCASE/" + key.substr(root.size()));
    }
    return lastComponentCopy(key);
}

std::optional<std::string> BriefCaseCopies::existingCopy(const std::string& key) {
    // For a key under neither root both candidates are the same path, merely checked twice.
    for (const auto& path : {copyPath(key), lastComponentCopy(key)}) {
        if (path && pf::FileUtil::isRegularFile(*path)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> BriefCaseCopies::readPath(const std::string& key) {
    if (auto found = existingCopy(key)) return found;
    return copyPath(key);
}

}  // namespace qv
