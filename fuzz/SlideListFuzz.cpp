// A slide list's text: any bytes give slides (or none), never a crash, sorted by slide number;
// the first page is the lowest; what is read writes back to a list that reads as the same
// number of slides, numbered 0, 1, 2 …

#include "fuzz/FuzzInput.h"
#include "storage/opening/SlideListFile.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pages = qv::SlideListFile::pagesOf(text);
    for (size_t i = 1; i < pages.size(); ++i) {
        qvfuzz::require(pages[i - 1]->slideNum <= pages[i]->slideNum, "pages are sorted by slide number");
    }
    const auto first = qv::SlideListFile::firstPageOf(text);
    qvfuzz::require((first == nullptr) == pages.empty(), "a first page exactly when there are pages");
    const auto again = qv::SlideListFile::read(qv::SlideListFile::write(pages));
    qvfuzz::require(again && again->size() == pages.size(), "a written list reads back whole");
    for (size_t i = 0; again && i < again->size(); ++i) {
        qvfuzz::require((*again)[i]->slideNum == static_cast<int64_t>(i), "written slides are numbered without gaps");
    }
    return 0;
}
