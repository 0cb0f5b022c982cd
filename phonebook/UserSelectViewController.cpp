/*
 * Shows the users of a department, keeps the ticked ones in companion_ and hands them to the root
 * screen of the navigation stack. Loading the view asks that screen for the user type, builds the
 * table and toolbar to match, then fetches the users. Taps change companion_ and reload the table,
 * whose cells derive their ticks from it. For a nonzero user type selectedIndex_ also holds the
 * chosen row, and the two must change together. The department has to be set before the view
 * loads, because it is read just once, during loading.
 */
#include "phonebook/UserSelectViewController.h"

#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/phonebook/CompanionPickSeam.h"
#include "storage/phonebook/DepartmentUsers.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toolbar.h"

#include <algorithm>

namespace qv {

// The constructor is private, so a list is always owned by a shared pointer, which weakSelf
// depends on.
std::shared_ptr<UserSelectViewController> UserSelectViewController::create() {
    std::shared_ptr<UserSelectViewController> list(new UserSelectViewController());
    list->setTitle(pf::localized("word_user_select"));
    return list;
}

UserSelectViewController::~UserSelectViewController() {
    companion_.clear();
    tableViewDataSource_.clear();
    bottomTabBar_.reset();
}

// Used for the table's data source and delegate and for the toolbar handlers: this object owns
// them, and a strong pointer back would keep it alive for good.
std::weak_ptr<UserSelectViewController> UserSelectViewController::weakSelf() {
    return std::static_pointer_cast<UserSelectViewController>(shared_from_this());
}

void UserSelectViewController::viewDidLoad() {
    QVViewController::viewDidLoad();
    companion_.clear();
    const auto navigation = navigationController();
    // Takes the bottom controller of the stack, not the one that pushed this list. If it is no
    // CompanionPickTarget, the type falls back to 0, several users may be ticked, and the add
    // button returns without handing them over.
    const auto root = navigation && !navigation->viewControllers().empty()
                          ? std::dynamic_pointer_cast<CompanionPickTarget>(navigation->viewControllers().front())
                          : nullptr;
    userSelectDelegate_ = root;
    // Must be known before buildToolbar, which picks the add button's title by it.
    userType_ = root ? root->userType() : 0;
    selectedIndex_ = -1;
    const pf::Rect bounds = view()->bounds();
    // Leaves room for the toolbar: in a view 600 high the table covers 0 to 556 and the bar the
    // last 44 points.
    userTableView_ = std::make_shared<pf::TableView>(pf::Rect(0, 0, bounds.size.width, bounds.size.height - kBarHeight));
    userTableView_->setDataSource(weakSelf());
    userTableView_->setDelegate(weakSelf());
    userTableView_->setAccessibilityLabel("department-users-table");
    // The view is sized to the space below the navigation bar after it is built.
    userTableView_->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    view()->addSubview(userTableView_);
    buildToolbar();
    // Comes last, so the table and toolbar are already in place during the wait for the users.
    fetchUsers();
}

void UserSelectViewController::buildToolbar() {
    const pf::Rect bounds = view()->bounds();
    bottomTabBar_ = std::make_shared<pf::Toolbar>(pf::Rect(0, bounds.size.height - kBarHeight, bounds.size.width, kBarHeight));
    const auto weak = weakSelf();
    addBtn_ = std::make_shared<pf::BarButtonItem>(pf::localized(userType_ != 0 ? "button_select" : "button_add"),
                                                  pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
                                                      if (auto self = weak.lock()) self->addButtonClick();
                                                  });
    // Nothing is chosen yet; didSelectRowAtIndexPath enables the button with the first tick.
    addBtn_->setEnabled(false);
    auto cancel = std::make_shared<pf::BarButtonItem>(pf::localized("button_cancel"), pf::BarButtonItemStyle::Plain,
                                                      [weak](pf::BarButtonItem&) {
                                                          if (auto self = weak.lock()) self->cancelButtonClick();
                                                      });
    // The flexible top margin keeps the bar at the bottom edge when the view is resized, while the
    // table above takes up the change in height.
    bottomTabBar_->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleTopMargin);
    bottomTabBar_->setItems({addBtn_, std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::FlexibleSpace), cancel});
    view()->addSubview(bottomTabBar_);
}

void UserSelectViewController::fetchUsers() {
    const auto record = commonAppDelegate::configDefine();
    // Without a configuration record, a department or its file information there is no folder to
    // ask for. The list then stays empty, and the activity overlay is not shown.
    if (!record || !calendarLogDirectoryInfo_ || !calendarLogDirectoryInfo_->fileInfo) return;
    const std::string folderId = fileInformation::textOf(calendarLogDirectoryInfo_->fileInfo->folderid);
    commonAppDelegate::showActivitor();
    const auto users = DepartmentUsers::fetchDepartmentUsers(record->kigyoID.get(), folderId);
    // Hidden before the result is looked at, so the overlay goes away after a failed fetch too.
    commonAppDelegate::hideActivitor();
    if (users) tableViewDataSource_.insert(tableViewDataSource_.end(), users->begin(), users->end());
}

void UserSelectViewController::viewDidAppear(bool animated) {
    QVViewController::viewDidAppear(animated);
    // Brings the fetched users on screen, since fetchUsers fills the array without reloading the
    // table.
    if (userTableView_) userTableView_->reloadData();
}

// ---- choosing

int64_t UserSelectViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(tableViewDataSource_.size());
}

std::shared_ptr<pf::TableViewCell> UserSelectViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                   pf::IndexPath indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(std::string(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, std::string(kReuseIdentifier));
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    }
    // A row outside the list gets the cell as it is, with no user read.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(tableViewDataSource_.size())) return cell;
    const auto& user = tableViewDataSource_[static_cast<size_t>(indexPath.row)];
    cell->textLabel()->setText(user->user_nm.value_or(""));
    // Compares shared pointers, not contents: companion_ holds the same objects as
    // tableViewDataSource_, so two users with the same name are ticked separately.
    const bool chosen = std::find(companion_.begin(), companion_.end(), user) != companion_.end();
    // Set in both cases because a reused cell may still carry the tick of another row.
    cell->setAccessoryType(chosen ? pf::TableViewCellAccessoryType::Checkmark : pf::TableViewCellAccessoryType::None);
    return cell;
}

// Does nothing when the user is not among the chosen.
void UserSelectViewController::removeUser(const std::shared_ptr<CompanionInfo>& user) {
    const auto found = std::find(companion_.begin(), companion_.end(), user);
    if (found != companion_.end()) companion_.erase(found);
}

void UserSelectViewController::didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    const int64_t row = indexPath.row;
    if (row < 0 || row >= static_cast<int64_t>(tableViewDataSource_.size())) return;
    // Refers into the full list, not into companion_, so it stays valid when removeUser erases
    // from companion_.
    const auto& user = tableViewDataSource_[static_cast<size_t>(row)];
    // One user at most. A tap on row 2 sets selectedIndex_ to 2; a tap on row 5 then removes the
    // user of row 2, adds that of row 5 and sets 5; a second tap on row 5 removes it and goes back
    // to -1.
    if (userType_ != 0) {
        if (row == selectedIndex_) {
            removeUser(user);
            selectedIndex_ = -1;
        } else {
            if (selectedIndex_ != -1) removeUser(tableViewDataSource_[static_cast<size_t>(selectedIndex_)]);
            companion_.push_back(user);
            selectedIndex_ = row;
        }
    } else if (std::find(companion_.begin(), companion_.end(), user) != companion_.end()) {
        removeUser(user);
    } else {
        // Appending keeps the order of the taps. After A, B and C, unticking A and ticking it
        // again gives B, C, A.
        companion_.push_back(user);
    }
    addBtn_->setEnabled(!companion_.empty());
    // Reloads the whole table because one tap can change two rows, the old tick and the new one.
    table.reloadData();
}

void UserSelectViewController::addButtonClick() {
    // Handed over before the return to the root. If the target no longer exists the choice is
    // dropped, and the screen still closes.
    if (const auto target = userSelectDelegate_.lock()) target->didSelectUser(companion_);
    returnToRoot();
}

void UserSelectViewController::cancelButtonClick() { returnToRoot(); }

// Pops past the department list straight to the root screen; outside a navigation controller it
// does nothing.
void UserSelectViewController::returnToRoot() {
    if (const auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

}  // namespace qv
