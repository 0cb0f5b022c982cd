#pragma once
// The slide-list file's reader: libxml2's parse events folded into slides as they come, with
// no document tree between them (a tree of thousands of slides is megabytes of nodes, made and
// freed on every read). The format is SlideListFile's.
//
//   root "SlideListInfo" ─┬─ "PDF"     ─┬─ FullPath, OwnerName    (the entry's path and owner)
//                         │             └─ "Slide" ── SlideNum, PDFPageNo, RegistUsr
//                         └─ "Picture" ─── SlideNum, FullPath, RegistUsr, OwnerName
//
// A field's text is the text and CDATA directly inside it; entity references read as nothing,
// other elements anywhere are passed over. Slides come out in the order of the file, their
// records made in a shared pool (RecordPool). No state between reads; any thread.

#include "storage/opening/PdfInfoModel.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

class SlideListReader {
public:
    using Slides = std::vector<std::shared_ptr<PdfInfoModel>>;

    SlideListReader() = delete;

    // Every slide of the text, in the file's order; nullopt for text that is not a well-formed
    // document whose root is "SlideListInfo". The caller bounds the text's size.
    static std::optional<Slides> read(std::string_view xml);

private:
    struct Events;  // the parser's callbacks and what they fold, in the source file
};

}  // namespace qv
