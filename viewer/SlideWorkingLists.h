#pragma once
// The two slide lists every page viewer keeps: the reference list (as last loaded or saved)
// and the working list the user edits (pages marked, unmarked, deleted, moved, added). The
// change test compares them; a successful save makes the reference a fresh copy of the
// working list. Nothing of them is stored on the device.
//
// Main thread only. The records are shared with the page downloads of the slide viewer,
// which write a record's imagePageInfo under the page-state lock.

#include "storage/opening/SlideListFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class SlideWorkingLists {
public:
    using Slides = SlideListFile::Slides;

    // createArrayPdfInfoModelEdit: — deep copies, each with imagePathSlide set to its index.
    static Slides createArrayPdfInfoModelEdit(const Slides& slides);

    // A list loaded anew: the reference list, and the working list a copy of it.
    void load(const Slides& reference);

    const Slides& original() const { return original_; }
    Slides& edit() { return edit_; }
    const Slides& edit() const { return edit_; }

    // getcurrentPagePdfInfoModel — the first working record of that source and page, selected
    // or not; nullptr when there is none.
    std::shared_ptr<PdfInfoModel> pageModel(const std::string& sourcePath, int64_t pageIndex) const;
    // getLastSlideNum — the largest slide number plus 1 over the working list; 0 when empty.
    int64_t getLastSlideNum() const;
    // canShowSlideExitDialog — the working list differs from the reference list.
    bool canShowSlideExitDialog() const;

    // goToSlideUse: — takes the page out of the working list when it is there, else appends
    // it numbered getLastSlideNum(); answers whether the page is in the list now.
    bool toggle(const PdfInfoModel& page);

    // arrayForSlideSave2 — copies of the selected records, in slide order, numbered 0, 1, 2 …
    Slides arrayForSlideSave2() const;

    // After a successful save: without the records marked deleted when asked (the slide
    // viewer), and the reference list a fresh copy of the working list.
    void saved(bool dropUnselected);

private:
    Slides original_;
    Slides edit_;
};

}  // namespace qv
