#pragma once
// The users of one department ("word_user_select"), fetched when the view is built
// (DepartmentUsers: synchronous under the overlay, the wait turning the main loop), one row
// each, ticked when chosen. Several may be chosen when the root screen of the navigation
// controller (a CompanionPickTarget) answers userType 0, else one: a tap on the chosen user
// unticks it, a tap on another moves the tick. The add button ("button_add", or
// "button_select" for one) is enabled while a user is chosen; it hands the chosen users, in
// the order chosen, to the root screen and returns to it. Cancel returns to it too, and the
// back button to the department list, handing nothing. A failed fetch shows no rows and says
// nothing. Every list starts with nothing chosen. Portrait only; main thread only.

#include "screens/QVViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pf {
class BarButtonItem;
class TableView;
class Toolbar;
}  // namespace pf

namespace qv {

class CalendarLogDirectoryInfo;
class CompanionInfo;
class CompanionPickTarget;

class UserSelectViewController : public QVViewController,
                                 public pf::TableViewDataSource,
                                 public pf::TableViewDelegate {
public:
    static constexpr std::string_view kReuseIdentifier = "OwnerCell";
    static constexpr double kBarHeight = 44;

    using Users = std::vector<std::shared_ptr<CompanionInfo>>;

    // init
    static std::shared_ptr<UserSelectViewController> create();
    ~UserSelectViewController() override;

    void setCalendarLogDirectoryInfo(std::shared_ptr<CalendarLogDirectoryInfo> department) {
        calendarLogDirectoryInfo_ = std::move(department);
    }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void addButtonClick();
    void cancelButtonClick();

    // ---- table
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- state, for the tests and the walk
    const Users& companion() const { return companion_; }
    const Users& tableViewDataSource() const { return tableViewDataSource_; }
    int64_t userType() const { return userType_; }
    int64_t selectedIndex() const { return selectedIndex_; }
    const std::shared_ptr<pf::BarButtonItem>& addBtn() const { return addBtn_; }
    const std::shared_ptr<pf::TableView>& userTableView() const { return userTableView_; }

private:
    UserSelectViewController() = default;
    std::weak_ptr<UserSelectViewController> weakSelf();
    void buildToolbar();
    void fetchUsers();
    void removeUser(const std::shared_ptr<CompanionInfo>& user);
    void returnToRoot();

    std::shared_ptr<pf::TableView> userTableView_;
    Users companion_;
    std::shared_ptr<CalendarLogDirectoryInfo> calendarLogDirectoryInfo_;
    int64_t userType_ = 0;
    Users tableViewDataSource_;
    std::shared_ptr<pf::Toolbar> bottomTabBar_;
    std::weak_ptr<CompanionPickTarget> userSelectDelegate_;
    std::shared_ptr<pf::BarButtonItem> addBtn_;
    int64_t selectedIndex_ = -1;
};

}  // namespace qv
