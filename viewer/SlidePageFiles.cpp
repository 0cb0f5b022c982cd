/*
 * Finds the local file of a slide page by turning the page's record into a request path and asking
 * the storage client what lies under it. The cache setting decides both the form of the path and
 * the table that is searched. When that lookup gives nothing, imageFileForPage falls back to a
 * name computed from the stem, so its answer does not prove that a file was fetched;
 * imageFileForPage2 keeps the two cases apart.
 */
#include "viewer/SlidePageFiles.h"

#include "viewer/SlidePageList.h"

#include "CloudServiceSDK/CloudService/CmdCache.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "common/commonAppDelegate.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "storage/opening/PageRequestPath.h"

namespace qv {

SlidePageFiles::SlidePageFiles(std::shared_ptr<const SlidePageList> pages, std::string stem, bool isUseCache)
    : PdfPageFiles({}, {}, isUseCache), pages_(std::move(pages)), stem_(std::move(stem)) {}

std::optional<std::string> SlidePageFiles::imageFileForPage2(int64_t page) const {
    const auto slide = pages_->at(page);
    const auto service = commonAppDelegate::cloudSrv();
    if (!slide || !service) return std::nullopt;
    std::string file;
    if (!isUseCache()) {
        const auto request = PageRequestPath::ofSlide(*slide);
        if (!request) return std::nullopt;
        file = service->dicLocalFileUK2Value(*request);
    } else {
        const auto escaped = PageRequestPath::escapedOfSlide(*slide);
        if (!escaped) return std::nullopt;
        auto& history = service->historyBuffer();
        // The file name is copied out while the history is still locked, since the entry belongs
        // to the history.
        std::lock_guard lock(history.lock());
        if (const auto entry = history.searchByRemoteFileName(*escaped)) file = entry->attachFileName;
    }
    // A history without an entry leaves the name empty and ends here, as does a recorded file
    // outside the temporary folder.
    if (file.empty() || !LocalPath::isUnder(file, Path::temporaryDirectory())) return std::nullopt;
    return file;
}

std::string SlidePageFiles::imageFileForPage(int64_t page) const {
    return imageFileForPage2(page).value_or(nominalPageFile(page));
}

std::string SlidePageFiles::nominalPageFile(int64_t page) const {
    const std::string name = pf::FileUtil::lastComponent(stem_);
    if (!LocalPath::isSafeComponent(name) || !LocalPath::isUnder(stem_, Path::temporaryDirectory())) return {};
    // The index goes in as it is, counted from 0: a stem ending in "abc" gives "abc_p2.jpg" for
    // the third page.
    return pf::format("%@_p%ld.jpg", stem_, page);
}

}  // namespace qv
