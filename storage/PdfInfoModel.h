#pragma once
// One page of a slide list: the document or picture it comes from and where it sits. The
// slide screens fill it from the slide list's XML; the downloads read it to fetch a slide's
// first page image. A plain value; any thread, one at a time.

#include <cstdint>
#include <string>

namespace qv {

class PdfInfoModel {
public:
    std::string fullPathPDF;  // server path of the page's PDF or picture
    int64_t indexPageNo = 0;  // 0-based page of that document
    bool isImagePIC = false;  // the page is a picture, fetched as it is
    int64_t slideNum = 0;     // 0-based place in the slide list

    // fullPathPDF on the page-image road: "/FILE/…" below "/PDF", "/SHAREFILE/…" below
    // "/SHAREPDF"; other paths unchanged.
    [[nodiscard]] std::string pageImageDocumentPath() const;
};

}  // namespace qv
