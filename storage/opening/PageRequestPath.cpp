/*
 * Turns a slide or a document key into a page request, giving slides an unescaped form for use as
 * a key and an escaped form for sending, both behind the same isRequestable test.
 */
#include "storage/opening/PageRequestPath.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/Format.h"
#include "storage/opening/PdfInfoModel.h"

namespace qv {

std::string PageRequestPath::pageQuery(int64_t page) { return pf::format("?pageno=%ld", page + 1); }

std::string PageRequestPath::ofDocumentPage(const std::string& documentKey, int64_t page) {
    return Path::requestPathFromPath(Path::pdfPathFromFilePath(documentKey)) + pageQuery(page);
}

bool PageRequestPath::isRequestable(const PdfInfoModel& slide) {
    return slide.fullPathPDF.starts_with("/FILE/") || slide.fullPathPDF.starts_with("/SHAREFILE/");
}

std::optional<std::string> PageRequestPath::ofSlide(const PdfInfoModel& slide) {
    if (!isRequestable(slide)) return std::nullopt;
    // A picture is a whole file, so no page query follows.
    if (slide.isImagePIC) return slide.fullPathPDF;
    return slide.pageImageDocumentPath() + pageQuery(slide.indexPageNo);
}

std::optional<std::string> PageRequestPath::escapedOfSlide(const PdfInfoModel& slide) {
    if (!isRequestable(slide)) return std::nullopt;
    if (slide.isImagePIC) return Path::requestPathFromPath(slide.fullPathPDF);
    // The query is added after escaping, so its "?" still separates it from the path; indexPageNo
    // 0 ends in "?pageno=1".
    return Path::requestPathFromPath(slide.pageImageDocumentPath()) + pageQuery(slide.indexPageNo);
}

}  // namespace qv
