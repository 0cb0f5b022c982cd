#pragma once
// The company phone book: the contacts the server gives the user, narrowed by a tab of kana
// rows (or initial letters), by the hub's group filter and by a search, 60 points a row. A
// tap offers the contact's numbers to call; a row's menu calls, mails, shows the map or the
// home page, edits or shows, or deletes the contact. The create button asks the share range
// (and the department) of a new contact unless a group filter is set, then opens the editor.
//
// The contacts and groups are the hub's lists (HubListCaches); the screen keeps only the rows
// it shows. The first appearance, and the first after the editor saved, reload them from the
// server: groups then contacts on a global queue, the overlay shown until the result is back
// on the main queue, where the alert, the rows and the overlay change (hidden once per
// reload). A reply that arrives after the screen went is dropped, the overlay still hidden.
// Deleting runs the same way and then reloads. Reading one contact for the editor is a
// synchronous request under the overlay.
//
// Sheet and alert tags: 100 row sheet and delete confirmation, 300 numbers, 400 mail
// addresses, 1600 opening a contact without a number, 3100 share range, 3101 department,
// 10100 menu. Portrait only; main thread only.

#include "common/PageSelectScrollViewDelegate.h"
#include "common/QVActionSheetDelegate.h"
#include "config/PhoneCallAppsDelegate.h"
#include "phonebook/PhoneBookViewControllerDelegate.h"
#include "phonebook/PhoneGroupListViewDelegate2.h"
#include "screens/QVViewController.h"

#include "platform/ui/MailComposeViewControllerDelegate.h"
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
class Label;
class SearchBar;
class TableView;
}  // namespace pf

namespace qv {

class PageSelectScrollView;
class PhoneBookItem;

class PhoneBookViewController : public QVViewController,
                                public pf::TableViewDataSource,
                                public pf::TableViewDelegate,
                                public pf::SearchBarDelegate,
                                public pf::MailComposeViewControllerDelegate,
                                public PageSelectScrollViewDelegate,
                                public QVActionSheetDelegate,
                                public PhoneCallAppsDelegate,
                                public PhoneBookViewControllerDelegate,
                                public PhoneGroupListViewDelegate2 {
public:
    static constexpr int64_t kSheetTag = 100;
    static constexpr int64_t kNumberTag = 300;
    static constexpr int64_t kMailTag = 400;
    static constexpr int64_t kNoNumberTag = 1600;
    static constexpr int64_t kShareRangeTag = 3100;
    static constexpr int64_t kDepartmentTag = 3101;
    static constexpr int64_t kMenuTag = 10100;
    static constexpr double kRowHeight = 60;
    static constexpr double kBarHeight = 40;
    static constexpr double kTabWidth = 32;
    static constexpr double kNewContactDelaySeconds = 0.5;

    // initWithNibName:bundle:
    static std::shared_ptr<PhoneBookViewController> create();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // ---- what other screens call
    void needRefreshPhoneBookViewController() override;
    void setTitleWhenNoGroup(const std::optional<std::string>& title) override;
    void callPhoneFinish() override;
    void pageSelectScrollViewClicked() override;
    void selectQVActionSheet(QVActionSheet& sheet, int64_t didDismissWithButtonIndex) override;
    void mailComposeControllerDidFinish(pf::MailComposeViewController& controller,
                                        pf::MailComposeResult result) override;

    // ---- table
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- search
    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::SearchBar& bar) override;
    void showSearchBar();
    void searchCancelButtonClicked();

    // ---- internal steps, named for the tests and the walk
    void refreshPhoneBookBackGround();
    void refreshData();
    void refreshView();
    void optionClick(const pf::Button& button);
    void openActionSheet(const std::shared_ptr<PhoneBookItem>& contact);
    void openPhoneBookContent();
    void deletePhoneBook();
    void gotoUrl(const std::string& text);
    void menuAction();
    // The menu's "word_group_select": the group list pushed.
    void openGroupList();
    void backToHome();
    void addPhonebookItem();
    void newPhoneBookItem(bool underCurrentGroup);
    // The share-range and department answers of a new contact (tags 3100 and 3101).
    void shareRangeChosen(int64_t index);
    void departmentChosen(int64_t index);

    // ---- state, for the tests and the walk
    const std::vector<std::shared_ptr<PhoneBookItem>>& dataArray() const { return dataArray_; }
    int64_t currentTabIndex() const { return currentTabIndex_; }
    bool isNeedRefresh() const { return isNeedRefresh_; }
    bool isSearchStatus() const { return isSearchStatus_; }
    const std::shared_ptr<PhoneBookItem>& currentPhoneBookItem() const { return currentPhoneBookItem_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<PageSelectScrollView>& kataTabBar() const { return kataTabBar_; }
    const std::shared_ptr<pf::Label>& groupTitle() const { return groupTitle_; }
    const std::shared_ptr<pf::SearchBar>& phoneGroupSearch() const { return phoneGroupSearch_; }

private:
    PhoneBookViewController() = default;
    std::weak_ptr<PhoneBookViewController> weakSelf();
    void buildTopBar(double width);
    void buildSearch(double width);
    void setNavigationButtons();
    void applyReload(int64_t groups, int64_t contacts, bool asked);
    void endSession();
    bool checkDisabled() const;
    void offerNumbers(const std::vector<std::string>& numbers);
    void showNumberList(const std::vector<std::string>& numbers);
    void showMailList(const std::vector<std::string>& addresses);
    void composeMail(const std::string& address);
    void openMap();
    void confirmDelete();
    void sheetAnswer(const std::string& title);
    void editPhoneGroup();
    void leaveSearch();
    void pushEditor(const std::shared_ptr<PhoneBookItem>& contact);

    std::shared_ptr<PageSelectScrollView> kataTabBar_;
    int64_t currentTabIndex_ = 0;
    std::shared_ptr<pf::Label> groupTitle_;
    std::shared_ptr<pf::SearchBar> phoneGroupSearch_;
    std::shared_ptr<pf::Button> phoneGroupSearchCancelBtn_;
    bool isSearchStatus_ = false;
    std::optional<std::string> searchedText_;
    std::shared_ptr<pf::TableView> tableView_;
    std::vector<std::shared_ptr<PhoneBookItem>> dataArray_;
    std::shared_ptr<PhoneBookItem> currentPhoneBookItem_;
    bool isNeedRefresh_ = true;
    std::optional<std::string> noGroupTitle_;
};

}  // namespace qv
