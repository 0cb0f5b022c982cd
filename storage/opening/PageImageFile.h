#pragma once
// Where the page images of a document are kept on the device: the temporary file of the
// document's display name in a category, followed by "_p", the 0-based page and ".jpg". The
// page viewer's own name rule forwards here. The display name is made one safe file name
// first, so a page image always stays inside its category. Stateless; any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class PageImageFile {
public:
    PageImageFile() = delete;

    // The category of the first page images the downloads fetch.
    static constexpr std::string_view kPdfImageCategory = "pdf_image";

    // "" when the category would leave the temporary folder.
    static std::string imageFileForPage(int64_t page, const std::string& displayName, const std::string& category);
};

}  // namespace qv
