#pragma once
// The phone-book groups, in sections that expand and collapse: the user's own, one per
// department (a share folder of the company, in the hub's order) and the company's
// (PhoneGroupSections files them). Every section starts collapsed; a search expands all of
// them and its cancel collapses all again. A tap on a row, or the first button of its sheet,
// chooses the group for the phone book (the hub's currentGroupIndex: its position, from 1, in
// the hub's groups, found by key, by name only for a group without one) and pops the list.
// The row's menu button or a press of 1.0 s opens the group's sheet: choose, edit or show (the
// group editor), delete (the owner's groups that are not standard).
//
// Opening reads only the hub's caches. After the editor saved (needRefreshPhoneGroupListView)
// the next appearance reloads departments then groups from the server, and a delete reloads at
// once: the requests run on a global queue under the overlay; the answer comes back on the main
// queue, which swaps the hub's groups in whole (on result 1 only), rebuilds the table and says
// what failed. An answer that arrives after the list went is dropped, the overlay still hidden.
// A group that a cached contact still names is not deleted and nothing is sent; the server's
// own refusals are the storage facade's alerts, and the list reloads after them.
//
// The sections are taken once, when the view is built: a department the server adds later gets
// a section the next time the list is opened. Portrait only; main thread only.

#include "phonebook/PhoneGroupListViewDelegate.h"
#include "phonebook/PhoneGroupSections.h"
#include "phonebook/SectionHeaderViewDelegate.h"
#include "screens/QVViewController.h"

#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class Button;
class GestureRecognizer;
class SearchBar;
class TableView;
}  // namespace pf

namespace qv {

class PhoneGroupItem;
class PhoneGroupListViewDelegate2;

class PhoneGroupListView : public QVViewController,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate,
                           public pf::SearchBarDelegate,
                           public PhoneGroupListViewDelegate,
                           public SectionHeaderViewDelegate {
public:
    static constexpr double kBarHeight = 40;
    static constexpr double kRowHeight = 60;
    static constexpr double kLongPressSeconds = 1.0;
    static constexpr int64_t kTagRowFactor = 10000;

    // initWithNibName:bundle: and init.
    static std::shared_ptr<PhoneGroupListView> create();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // ---- told by others
    void needRefreshPhoneGroupListView() override;
    void clickExpandButton(pf::Button& expandButton) override;
    void setDelegatePhoneGroupListView2(std::weak_ptr<PhoneGroupListViewDelegate2> delegate) {
        delegatePhoneGroupListView2_ = std::move(delegate);
    }

    // ---- the list's steps, named for the tests and the walk
    void refreshSectionData();
    void refreshData();
    void refreshView();
    void refreshPhoneGroupBackGround();
    void selectPhoneBookList(const std::shared_ptr<PhoneGroupItem>& group);
    void openActionSheet(const std::shared_ptr<PhoneGroupItem>& group);
    void optionClick(const pf::Button& button);
    void handleLongPress(pf::GestureRecognizer& recognizer);
    // The delete question's OK: the local checks, then deletePhoneGroup.
    void deleteConfirmed();
    void deletePhoneGroup();
    // The reload's answer on the main queue: the groups swapped in on 1, the rows, the alert.
    void applyReload(int64_t result, const std::shared_ptr<PhoneGroupSections::Groups>& groups);
    void newPhoneGroup();
    void showSearchBar();
    void expand(pf::Button& expandButton);

    // ---- table
    int64_t numberOfSectionsInTableView(pf::TableView& table) override;
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForHeaderInSection(pf::TableView& table, int64_t section) override;
    double heightForFooterInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& table, int64_t section) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- search
    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::SearchBar& bar) override;

    // ---- state, for the tests and the walk
    const std::vector<std::string>& sectionDataArray() const { return sectionDataArray_; }
    const std::vector<bool>& sectionSet() const { return sectionSet_; }
    const std::vector<PhoneGroupSections::Groups>& dataArray() const { return dataArray_; }
    bool isSearchStatus() const { return isSearchStatus_; }
    bool isNeedRefresh() const { return isNeedRefresh_; }
    // A server reload is under way (from its start to its answer on the main queue).
    bool isReloading() const { return reloading_; }
    const std::shared_ptr<PhoneGroupItem>& currentPhoneGroupItem() const { return currentPhoneGroupItem_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<pf::SearchBar>& phoneGroupSearch() const { return phoneGroupSearch_; }
    // The group of a row; nullptr out of range.
    std::shared_ptr<PhoneGroupItem> groupAt(int64_t section, int64_t row) const;

private:
    PhoneGroupListView() = default;
    std::weak_ptr<PhoneGroupListView> weakSelf();
    void buildTopBar(double width);
    void buildSearchBar(double width);
    void setAllSections(bool expanded);
    void pushEditor(const std::shared_ptr<PhoneGroupItem>& group);
    void confirmDelete();

    std::vector<std::string> sectionDataArray_;
    std::vector<bool> sectionSet_;
    std::vector<PhoneGroupSections::Groups> dataArray_;
    bool isSearchStatus_ = false;
    std::optional<std::string> searchedText_;
    bool isNeedRefresh_ = false;
    bool reloading_ = false;
    std::shared_ptr<PhoneGroupItem> currentPhoneGroupItem_;
    std::shared_ptr<pf::SearchBar> phoneGroupSearch_;
    std::shared_ptr<pf::TableView> tableView_;
    std::weak_ptr<PhoneGroupListViewDelegate2> delegatePhoneGroupListView2_;
};

}  // namespace qv
