/*
 * Finds the device's copy of a briefcase file. existingCopy() tries the path from copyPath()
 * first, then the bare file name under "/BRIEFCASE/": a key "/a/b.txt" gives "/BRIEFCASE/b.txt".
 */
#include "storage/BriefCaseCopies.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"

namespace qv {

std::optional<std::string> BriefCaseCopies::copyPath(const std::string& key) {
    return CloudServiceCommand::offlineCopyPath(key, true);
}

std::optional<std::string> BriefCaseCopies::existingCopy(const std::string& key) {
    for (const auto& path : {copyPath(key), Path::getOffLineLocalPath("/BRIEFCASE/" + pf::FileUtil::lastComponent(key))}) {
        // A candidate without a path, or one naming a directory, is passed over.
        if (path && pf::FileUtil::isRegularFile(*path)) return path;
    }
    return std::nullopt;
}

}  // namespace qv
