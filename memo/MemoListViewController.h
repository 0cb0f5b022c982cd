#pragma once
// The memos of one month folder of a binder, newest first: a row shows the memo's update time
// (Gregorian) and its title; a tap opens it in the binder memo editor, its option button views
// or deletes it. Above: the binder's header with a new-note link and a memo search over the
// whole binder (case-insensitive on the titles); below: the way to former months.
//
//   appearance ─▶ listing (or the last search again while in the search state)
//   search ─▶ hits ─▶ search state (kept across appearances; left by cancel, or by coming
//             back from the former months)
//
// The listing and the search run on a global queue and reach the rows on the main queue
// through a weak pointer (a screen popped meanwhile drops them). The rows have one mutex,
// held only while the search's hits replace them, never across a request.
// Tags: 100 row sheet, 2800 delete confirmation. Portrait only; main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pf {
class Button;
class SearchBar;
class TableView;
}  // namespace pf

namespace qv {

class BinderDefaulteHeader;
class fileInformation;

class MemoListViewController : public QVViewController,
                               public pf::TableViewDataSource,
                               public pf::TableViewDelegate,
                               public pf::SearchBarDelegate {
public:
    static constexpr int64_t kSheetTag = 100;
    static constexpr int64_t kDeleteTag = 2800;

    MemoListViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void refreshDataBackGroud();
    void refreshView();
    void memoSearch();
    void doSearchText(const std::string& text);
    void newMemo();
    void getFormerMemo();
    void optionClick(const pf::Button& button);
    void actionSheetTag(int64_t tag, int64_t buttonIndex);
    void alertViewTag(int64_t tag, int64_t buttonIndex);
    void editMemo();

    // ---- table and search bar
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::SearchBar& bar) override;

    // ---- state, for the tests and the walk
    const std::string& homeDirPath() const { return homeDirPath_; }
    FileInfoList dataArray() const;
    const FileInfoList& fillerArray() const { return fillerArray_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<BinderDefaulteHeader>& headerView() const { return headerView_; }
    const std::shared_ptr<pf::SearchBar>& searchBar() const { return searchBar_; }
    bool isSearchResultStatus() const { return isSearchResultStatus_; }
    const std::shared_ptr<fileInformation>& currentFile() const { return currentFile_; }
    void setCurrentFile(std::shared_ptr<fileInformation> memo) { currentFile_ = std::move(memo); }
    const std::string& searchKey() const { return searchKey_; }
    // Listings and searches asked for and not answered yet.
    int64_t pendingRequests() const { return pendingRequests_; }
    // The memo's title as the rows show it.
    static std::string titleOf(const fileInformation& memo);

protected:
    void setHomeDirPath(std::string path) { homeDirPath_ = std::move(path); }
    std::weak_ptr<MemoListViewController> weakSelf();
    virtual void addTableFooter();
    // This month of the hub's current binder.
    static std::string currentMonthPath();

private:
    void applyListing(FileInfoList memos);
    void applySearch(int64_t result, const std::string& text, FileInfoList hits);
    void replaceRows(FileInfoList rows);
    std::shared_ptr<fileInformation> rowAt(int64_t row) const;
    void leaveSearchBar();

    bool initialized_ = false;
    std::string homeDirPath_;
    mutable std::mutex rowsMutex_;  // guards dataArray_
    FileInfoList dataArray_;
    FileInfoList fillerArray_;
    std::shared_ptr<pf::TableView> tableView_;
    std::shared_ptr<BinderDefaulteHeader> headerView_;
    std::shared_ptr<pf::SearchBar> searchBar_;
    bool isSearchResultStatus_ = false;
    std::string searchKey_;
    bool isNeedRefresh2_ = false;
    std::shared_ptr<fileInformation> currentFile_;
    int64_t pendingRequests_ = 0;
};

}  // namespace qv
