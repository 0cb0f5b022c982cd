#pragma once
// The slide pick panel: a dialog in which the user browses the slide folder of My Folder
// ("/FOLDER/.MySlide.") and its sub-folders on the storage server and ticks one file, the
// slide list to add the document in hand to. Folders open on a tap of their row, the back
// button goes up, and the owner's two buttons at the top right create a new slide list or a
// new folder in the folder shown (the last element of infoArray). Buttons: OK (index 0) and
// Cancel (index 1). Main thread only; each listing is a synchronous server request, and a
// failed one changes nothing and shows no message.
//
// Stack: empty → the owner's first accessFolder of the slide folder pushes it (also when the
// server does not have it yet) → entering a folder pushes it once listed → back pops once the
// parent is listed → a refresh re-lists the folder shown. Each successful listing clears the tick.
//
// Cells hold their parts by tag: kNameTag the name, kDateTag the date, kTickTag the tick button.

#include "common/PlovikAlertView.h"

#include "platform/foundation/Types.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class Label;
class TableView;
class TableViewCell;
}  // namespace pf

namespace qv {

class fileInformation;

class SlidePanelView : public PlovikAlertView, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr std::string_view kSlideFolderUk = "/FOLDER/.MySlide.";
    static constexpr std::string_view kCellIdentifier = "SlidePanelViewCell";
    static constexpr std::string_view kIsGoBack = "isGoBack";
    static constexpr std::string_view kIsRefresh = "isRefresh";
    static constexpr int64_t kNameTag = 313;
    static constexpr int64_t kDateTag = 317;
    static constexpr int64_t kTickTag = 314;
    static constexpr double kWidth = 280;
    static constexpr double kTitleHeight = 44;
    static constexpr double kContentHeight = 440;

    // The panel with its content, wired to its table; buttons "alert_ok" and "alert_cancel".
    static std::shared_ptr<SlidePanelView> create();

    void setTitle(const std::string& title);
    // Lists the folder and shows it; option keys "isGoBack" and "isRefresh" with the value "1".
    void accessFolder(const std::shared_ptr<fileInformation>& folder, const pf::StringMap* option);
    // Back to the folder below the top of the stack; nothing on a stack of fewer than two.
    void goBack();
    // Lists the folder shown again, keeping the stack.
    void refreshFolderList();
    // True when an entry of the folder shown has exactly that shown name (case counts).
    bool fileAlreadyExistWithName(const std::string& name) const;
    // Touch-up-inside action of the tick buttons: the first row holding the button is ticked.
    void clickBtn(pf::Button& button);
    // The list dialogs' way of taking entries and sizing the content to them.
    void changeDataArrayQV(std::vector<std::shared_ptr<fileInformation>> entries);

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- fields
    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::TableView>& tableview() const { return tableview_; }
    const std::vector<std::shared_ptr<fileInformation>>& dataArrayQV() const { return dataArrayQV_; }
    int64_t selectIndex() const { return selectIndex_; }
    void setSelectIndex(int64_t index) { selectIndex_ = index; }
    const std::shared_ptr<pf::Button>& btnAddFile() const { return btnAddFile_; }
    const std::shared_ptr<pf::Button>& btnAddFolder() const { return btnAddFolder_; }
    const std::shared_ptr<pf::Button>& btnBack() const { return btnBack_; }
    const std::vector<std::shared_ptr<fileInformation>>& infoArray() const { return infoArray_; }

    // The row's date text: the date and time without the size that follows seven blanks.
    static std::string dateText(const fileInformation& record);

private:
    SlidePanelView();
    void buildContent();
    struct CellParts;
    std::shared_ptr<pf::TableViewCell> makeCell();
    static void showFolder(const CellParts& parts);
    static void showFile(const CellParts& parts, const fileInformation& record);

    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<pf::TableView> tableview_;
    std::vector<std::shared_ptr<fileInformation>> dataArrayQV_;
    int64_t selectIndex_ = -1;
    std::shared_ptr<pf::Button> btnAddFile_;
    std::shared_ptr<pf::Button> btnAddFolder_;
    std::shared_ptr<pf::Button> btnBack_;
    std::vector<std::shared_ptr<fileInformation>> infoArray_;
};

}  // namespace qv
