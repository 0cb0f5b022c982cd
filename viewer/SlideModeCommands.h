#pragma once
// The slide commands of a page viewer (PdfImageViewController and the slide viewer built on
// it): marking pages into the working list, the save button and its dialogs, the upload, the
// hand-back of slide mode 2 and the question asked before leaving with changes.
//
//   pick button ─▶ goToSlideUse: the page on screen in or out of the working list
//   save button ─▶ goToSlideSave ─┬─ document viewer: goToSlideSaveExecute(nothing)
//                                 └─ slide viewer: "pdfpicker_cfm_overwrite" ─▶ goToSlideFileUpdateConfirm
//                                                  "pdfpicker_cfm_save_as"  ─▶ showSaveSlideNameDialog
//                                                                              ─▶ doSaveOtherSlideName
//   goToSlideSaveExecute ─┬─ mode 2: goToSlideSave2 (no upload: "NotificationGoToSlideSave2",
//                         │          then back to the slide viewer when 3 or more screens)
//                         ├─ no network: "Network Error"
//                         └─ XML ─▶ SlideListUpload ─▶ 1: saved | 5: overwrite? ─▶ forced PUT
//                                                      10, other: alert | 11: said by the upload
//
// A failed save changes neither list. The viewer owns this object and outlives it; alert
// buttons reach the viewer through a weak pointer. Main thread only.

#include "viewer/SlideListUpload.h"
#include "viewer/SlideWorkingLists.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class PdfImageViewController;

class SlideModeCommands {
public:
    static constexpr int64_t kSaveNameFieldTag = 9891;
    static constexpr std::string_view kExitQuestion = "pdfpicker_cfm_save_b4_close";

    // `viewer` owns this object.
    explicit SlideModeCommands(PdfImageViewController& viewer);

    SlideWorkingLists& lists() { return lists_; }
    const SlideWorkingLists& lists() const { return lists_; }

    // ---- marking
    void goToSlideUse();
    std::shared_ptr<PdfInfoModel> getcurrentPagePdfInfoModel() const;
    // The save button enabled exactly when the list changed and the file may be changed.
    void applySaveButtonRule();

    // ---- saving
    void goToSlideSave();
    void goToSlideFileUpdateConfirm();
    void showSaveSlideNameDialog();
    void doSaveOtherSlideName(const std::optional<std::string>& typed);
    // Nothing: over the list being edited (slide viewer), or to the file the mode names.
    void goToSlideSaveExecute(const std::optional<std::string>& name);
    void goToSlideSave2();

    // The file texts: the working list; the held list followed by the working list (mode 3),
    // nothing when the held text is not a slide list.
    std::string createUploadSlideXmlData() const;
    std::optional<std::string> createUploadSlideXmlData3() const;

    // ---- leaving
    // In a slide mode with changes the file allows: asks "pdfpicker_cfm_save_b4_close" and
    // answers true (the viewer waits for the answer); else false.
    bool askBeforeLeaving();

private:
    std::shared_ptr<PdfImageViewController> viewer() const;
    bool fileMayChange() const;
    std::string currentPageKey() const;
    SlideListUpload::Target saveTarget(const std::optional<std::string>& name) const;
    void upload(const std::string& xml, const SlideListUpload::Target& target);
    void answer(int64_t result, const std::string& xml, const SlideListUpload::Target& target);
    void saved();

    PdfImageViewController& viewer_;
    SlideWorkingLists lists_;
};

}  // namespace qv
