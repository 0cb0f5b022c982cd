/*
 * Turns a slide's document path into the path its page image is requested under, plain or escaped.
 * Both forms refuse paths outside the two server roots, return a picture's own path, and otherwise
 * append a page query to the page-image path.
 */
#include "storage/PageRequestPath.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/Format.h"
#include "storage/PdfInfoModel.h"

namespace qv {

namespace {

// Pages are stored from 0 and requested from 1: index 0 gives "?pageno=1".
std::string pageQuery(const PdfInfoModel& slide) { return pf::format("?pageno=%ld", slide.indexPageNo + 1); }

}  // namespace

std::string PageRequestPath::escapedPath(const std::string& path) {
    std::string escaped = Path::urlPathFromPath(path);
    // Steps over the three characters just written.
    for (size_t at = escaped.find('?'); at != std::string::npos; at = escaped.find('?', at + 3)) escaped.replace(at, 1, "%3F");
    return escaped;
}

bool PageRequestPath::isRequestable(const PdfInfoModel& slide) {
    return slide.fullPathPDF.starts_with("/FILE/") || slide.fullPathPDF.starts_with("/SHAREFILE/");
}

std::optional<std::string> PageRequestPath::ofSlide(const PdfInfoModel& slide) {
    if (!isRequestable(slide)) return std::nullopt;
    if (slide.isImagePIC) return slide.fullPathPDF;
    return slide.pageImageDocumentPath() + pageQuery(slide);
}

std::optional<std::string> PageRequestPath::escapedOfSlide(const PdfInfoModel& slide) {
    if (!isRequestable(slide)) return std::nullopt;
    if (slide.isImagePIC) return escapedPath(slide.fullPathPDF);
    // The query joins after escaping, so its "?" stays a separator.
    return escapedPath(slide.pageImageDocumentPath()) + pageQuery(slide);
}

}  // namespace qv
