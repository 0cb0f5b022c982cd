/*
 * Builds the texts that tell the user which source a slide page was taken from. The builders
 * stack: the caption wraps the message and the message begins with the location, so a change to
 * the location text shows in all three.
 */
#include "viewer/SlidePageInfo.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "storage/opening/PdfInfoModel.h"

#include <string_view>

namespace qv {

namespace {

constexpr std::string_view kMyFolderPrefix = "/FILE/";
constexpr std::string_view kShareFolderPrefix = "/SHAREFILE/";
constexpr const char* kMarker = "\x10";
constexpr const char* kFullWidthColon = "\xEF\xBC\x9A";

}  // namespace

std::string SlidePageInfo::locationOf(const PdfInfoModel& slide) {
    const std::string& path = slide.fullPathPDF;
    if (path.starts_with(kMyFolderPrefix)) {
        // The prefix is cut with its closing slash, so "/FILE/Docs/a.pdf" leaves the relative
        // "Docs/a.pdf" to join.
        return pf::FileUtil::join(pf::localized("folder_name_myfolder2"), path.substr(kMyFolderPrefix.size()));
    }
    if (path.starts_with(kShareFolderPrefix)) {
        return pf::FileUtil::join(pf::localized("folder_name_sharefolder2"), path.substr(kShareFolderPrefix.size()));
    }
    return path;
}

std::string SlidePageInfo::messageOf(const PdfInfoModel& slide) {
    if (slide.isImagePIC) return locationOf(slide);
    // indexPageNo counts from 0, so 4 is shown as 5.
    return pf::format("%@\n%@%ld", locationOf(slide), pf::localized("word_page"), slide.indexPageNo + 1);
}

std::string SlidePageInfo::captionOf(const PdfInfoModel& slide) {
    if (!slide.fullPathPDF.starts_with(kMyFolderPrefix)) return messageOf(slide);
    // The opening bracket stands before the marker pair, which encloses the owner, the closing
    // bracket, the colon and the message.
    return std::string("[") + kMarker + slide.OwnerName.value_or("") + "]" + kFullWidthColon + messageOf(slide) + kMarker;
}

}  // namespace qv
