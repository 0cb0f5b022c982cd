#pragma once
// The memo folder screen: the folder screen of "/FOLDER/Memo" (today's day folder, the folder
// itself, the upload queue) with a new-memo button in its bottom tool bar. A new memo is named
// in a dialog (the time-form default "yyyyMMddHHmmss_SSS.txt"; ".txt" added unless the name
// ends so in any letter case) and written in the folder memo editor. A long press opens the
// file menu on memo files only. The main menu pushes it; the calendar opens a day's memo
// folder on it through the date-folder jump (MemoConnections). Tag 1111: the name dialog.
// Portrait only; main thread.

#include "browser/DirectoryBaseViewController.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class Button;
}

namespace qv {

class MemoViewController : public DirectoryBaseViewController, public pf::TextFieldDelegate {
public:
    static constexpr std::string_view kHomeFolderPath = "/FOLDER/Memo";
    static constexpr std::string_view kTabMemo = "TABID_MEMO";
    static constexpr std::string_view kTodayMemo = "UK_TODAYMEMO";
    static constexpr int64_t kNewMemoTag = 1111;

    // initWithNibName:bundle: — at the root list.
    MemoViewController();
    // initWithIndex: — opened at a date folder "yyyy_MM_dd" (nothing, "" or "-1": the root list).
    explicit MemoViewController(const std::optional<std::string>& index);

    void loadView() override;
    double rightButtonsAreaLeft() const override;
    bool filterLongTouch(const fileInformation& row) const override;
    bool isJumpToUploadSetFolder(const fileInformation& folder) const override;
    void alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) override;
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;

    // Starts a new memo: the name dialog.
    void newEdit();
    const std::shared_ptr<pf::Button>& deviceBtn() const { return deviceBtn_; }

private:
    void setUp();

    std::shared_ptr<pf::Button> deviceBtn_;
    std::string selectPath_;
};

}  // namespace qv
