/*
 * Appends the page suffix to the document's temporary path, so page 0 ends in "_p0.jpg"; an empty
 * path stays empty instead of becoming a bare suffix.
 */
#include "storage/opening/PageImageFile.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/Format.h"

namespace qv {

std::string PageImageFile::imageFileForPage(int64_t page, const std::string& displayName, const std::string& category) {
    const std::string file = Path::fullPathOfTempFile(LocalPath::safeComponent(displayName), category);
    if (file.empty()) return {};
    return pf::format("%@_p%ld.jpg", file, page);
}

}  // namespace qv
