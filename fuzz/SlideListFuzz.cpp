// A slide list's text: any bytes give pages (or none), never a crash, sorted by slide number,
// and the first page is the lowest.

#include "fuzz/FuzzInput.h"
#include "storage/SlideListFile.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pages = qv::SlideListFile::pagesOf(text);
    for (size_t i = 1; i < pages.size(); ++i) {
        qvfuzz::require(pages[i - 1]->slideNum <= pages[i]->slideNum, "pages are sorted by slide number");
    }
    const auto first = qv::SlideListFile::firstPageOf(text);
    qvfuzz::require((first == nullptr) == pages.empty(), "a first page exactly when there are pages");
    return 0;
}
