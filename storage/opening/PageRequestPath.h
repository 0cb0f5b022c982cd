#pragma once
// Where a page image is asked for on the server. A slide's: a picture by its path as the list
// holds it, a document page by the document's page-image path ("/PDF/FILE/…",
// "/SHAREPDF/SHAREFILE/…") with "?pageno=" and the 1-based page. A document opened by its key
// is asked for the same way. Request paths are escaped with Path::requestPathFromPath, so a
// "?" (or "#", "%", a blank) in a name stays part of the path. Only slides in the user's own
// file spaces ("/FILE/…", "/SHAREFILE/…") are ever requested: a list is a file anyone may have
// written, and any other path would carry the user's credentials wherever it pointed. Such a
// slide has no request path; its page cannot be had. No state; any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class PdfInfoModel;

class PageRequestPath {
public:
    PageRequestPath() = delete;

    // The query that names a page (0-based): "?pageno=<page + 1>".
    static std::string pageQuery(int64_t page);
    // The escaped request path of a page (0-based) of the document with that key.
    static std::string ofDocumentPage(const std::string& documentKey, int64_t page);
    // Whether the slide's source lies in the user's file spaces.
    static bool isRequestable(const PdfInfoModel& slide);
    // The slide's request path, unescaped (the page's key in the download maps); nothing when
    // the slide must not be requested.
    static std::optional<std::string> ofSlide(const PdfInfoModel& slide);
    // The same escaped, as it goes on the wire and into the download history.
    static std::optional<std::string> escapedOfSlide(const PdfInfoModel& slide);
};

}  // namespace qv
