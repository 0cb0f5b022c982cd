#pragma once
// The slide picker: a file-area screen the slide viewer pushes to add slides to the list it
// edits. Its root list is My Folder and Share Folder only; a tap on a file other than a PDF or
// a picture does nothing. A PDF opens in the page viewer to pick pages (slide mode 2); a
// picture becomes one slide, posted with "NotificationGoToSlideSave2" under "SlideAddArray"
// (an array of slide dictionaries, PdfInfoModel::asValue), and the picker closes. No long-press
// menu, no search. The table starts 108 points from the top. Main thread only.

#include "browser/ShareViewController.h"
#include "storage/opening/SlideListFile.h"

#include <cstdint>
#include <string_view>

namespace qv {

class SlideSelectViewController : public ShareViewController {
public:
    static constexpr std::string_view kNotificationGoToSlideSave2 = SlideListFile::kNotificationGoToSlideSave2;
    static constexpr std::string_view kSlideAddArray = SlideListFile::kSlideAddArray;
    static constexpr double kTableTop = 108;
    static constexpr int64_t kPickerScreenKind = 11;

    SlideSelectViewController();
    ~SlideSelectViewController() override;

    static constexpr int32_t kAddToViewedList = 1;

    int32_t fileInsertType = 0;  // set by the slide viewer (kAddToViewedList); read by nobody here

    // The first two rows of the file areas' root list (My Folder, Share Folder).
    Rows defaultDataArray() override;
    // Shows defaultDataArray as the rows.
    void refreshDefaultDataArray();
    void cancel();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void refreshLayoutAndData(const pf::Value& data = pf::Value()) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void documentEdit(const std::shared_ptr<fileInformation>& row, std::shared_ptr<OpenFileOption> option) override;
    void addSearch() override {}
    void handleLongPress(pf::Point /*pointInTable*/) override {}
};

}  // namespace qv
