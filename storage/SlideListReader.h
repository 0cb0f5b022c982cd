#pragma once
// Reads a slide list: its pages, sorted by slide number, from the list's XML text.
//
// Text: a root element (its name is not checked) whose "PDF" children hold a "FullPath" and
// "Slide" elements ("SlideNum" and "PDFPageNo", both counted from 1), and whose "Picture"
// children are one page each ("SlideNum", "FullPath"). Other elements are skipped; slide
// numbers keep the gaps the file has. The text is outside input: parsed without network, DTD
// or entities; text that does not parse gives no pages. No state; any thread.

#include "storage/PdfInfoModel.h"

#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class SlideListReader {
public:
    SlideListReader() = delete;

    static std::vector<std::shared_ptr<PdfInfoModel>> pagesOf(std::string_view xml);
    // The page of the lowest slide number; nothing for a list without pages.
    static std::shared_ptr<PdfInfoModel> firstPageOf(std::string_view xml);
};

}  // namespace qv
