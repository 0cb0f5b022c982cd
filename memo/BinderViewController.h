#pragma once
// The binder list: the user's binders below "/MEMOCAT/.MEMO.", in the user's binder order,
// under a header that names the binder a new memo goes to (the one modified last) and offers a
// new note. A row opens the binder's memos of this month; its option button renames or
// deletes the binder; the search bar narrows the list by a case-sensitive part of the name.
//
// Every appearance lists the binders again: the listing runs on a global queue and the rows,
// the header and the hub's current binder change on the main queue through a weak pointer (a
// screen popped meanwhile drops the answer; the overlay still goes). Rename and delete run on
// the main thread behind the overlay, then the list is fetched again.
//
// Tags: 100 row sheet, 600 rename dialog, 2800 delete confirmation. Portrait only; main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Types.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class Button;
class SearchBar;
class TableView;
}  // namespace pf

namespace qv {

class BinderDefaulteHeader;
class fileInformation;

class BinderViewController : public QVViewController,
                             public pf::TableViewDataSource,
                             public pf::TableViewDelegate,
                             public pf::SearchBarDelegate,
                             public pf::TextFieldDelegate {
public:
    static constexpr int64_t kSheetTag = 100;
    static constexpr int64_t kRenameTag = 600;
    static constexpr int64_t kDeleteTag = 2800;
    static constexpr const char* kHomeDirPath = "/MEMOCAT/.MEMO.";

    BinderViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void refreshDataBackGroud();
    void refreshView();
    void newMemo();
    void searchBinder();
    void optionClick(const pf::Button& button);
    void actionSheetTag(int64_t tag, int64_t buttonIndex);
    void alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option);
    void binderRename();
    void deleteBinder();

    // ---- table, search bar, name field
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::SearchBar& bar) override;
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;

    // ---- state, for the tests and the walk
    const FileInfoList& dataArray() const { return dataArray_; }
    const FileInfoList& fillerArray() const { return fillerArray_; }
    const std::shared_ptr<BinderDefaulteHeader>& headerView() const { return headerView_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<pf::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<fileInformation>& currentLogBinderItem() const { return currentLogBinderItem_; }
    // Listings asked for and not answered yet.
    int64_t pendingRefreshes() const { return pendingRefreshes_; }

private:
    std::weak_ptr<BinderViewController> weakSelf();
    void applyListing(FileInfoList binders);
    void setHeaderTitle(const std::string& title);

    bool initialized_ = false;
    std::shared_ptr<pf::TableView> tableView_;
    FileInfoList dataArray_;
    FileInfoList fillerArray_;
    std::shared_ptr<BinderDefaulteHeader> headerView_;
    std::string homeDirPath_ = kHomeDirPath;
    std::shared_ptr<fileInformation> currentLogBinderItem_;
    std::shared_ptr<pf::SearchBar> searchBar_;
    int64_t pendingRefreshes_ = 0;
};

}  // namespace qv
