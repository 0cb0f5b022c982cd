#pragma once
// Where a slide comes from, as the slide viewer tells it: the source's place with its area
// named ("My Folder/Docs/a.pdf" for "/FILE/Docs/a.pdf", "Share Folder/…" for "/SHAREFILE/…",
// any other path as it stands), a document page's number on a line of its own, and for the
// caption of a page that could not be fetched, a My Folder source's owner in front between
// U+0010 markers. No state; any thread (the texts come from the string tables).

#include <string>

namespace qv {

class PdfInfoModel;

class SlidePageInfo {
public:
    SlidePageInfo() = delete;

    // The source's place.
    static std::string locationOf(const PdfInfoModel& slide);
    // goToSlideInfo:'s message: the place, and for a document page "\n", "word_page" and the
    // 1-based page number.
    static std::string messageOf(const PdfInfoModel& slide);
    // gotSlideInfoFromPageNo:'s caption: the message, after "[", U+0010, the owner (empty when
    // the list names none), "]" and U+FF1A for a My Folder source, and U+0010 after it.
    static std::string captionOf(const PdfInfoModel& slide);
};

}  // namespace qv
