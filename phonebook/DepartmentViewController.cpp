/*
 * Shows the hub's departments as a table and opens the user list of the one tapped. create() takes
 * the folder array from the hub once, and the row count, the cells and the tap handler read that
 * same array, so a row number means the same department in each of them even if the hub's list
 * changes meanwhile.
 */
#include "phonebook/DepartmentViewController.h"

#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "phonebook/UserSelectViewController.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/facade/HubListCaches.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

namespace qv {

std::shared_ptr<DepartmentViewController> DepartmentViewController::create() {
    std::shared_ptr<DepartmentViewController> list(new DepartmentViewController());
    list->setTitle(pf::localized("word_department_select"));
    const auto hub = commonAppDelegate::calDataManger();
    // The hub and its caches can both be absent; the array then stays empty and the table has no
    // rows.
    if (hub && hub->listCaches) list->tableViewDataSource_ = hub->listCaches->shareFolderArray.copy();
    return list;
}

unsigned DepartmentViewController::supportedInterfaceOrientations() const { return pf::InterfaceOrientationMaskPortrait; }

int64_t DepartmentViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(tableViewDataSource_.size());
}

double DepartmentViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell> DepartmentViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                   pf::IndexPath indexPath) {
    // A reused cell still shows its former row, so the text is set on each call, while the
    // selection style is needed just once, on a new cell.
    auto cell = table.dequeueReusableCellWithIdentifier(std::string(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, std::string(kReuseIdentifier));
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    }
    // The sign is tested before the cast to size_t, where -1 would turn into a huge index. A row
    // out of range gives a blank cell instead of a read past the end.
    const bool inRange = indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(tableViewDataSource_.size());
    cell->textLabel()->setText(inRange ? tableViewDataSource_[static_cast<size_t>(indexPath.row)]->dirName.value_or("")
                                       : std::string());
    return cell;
}

void DepartmentViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(tableViewDataSource_.size())) return;
    auto users = UserSelectViewController::create();
    // Set before the push, so the user list knows its department by the time it is shown.
    users->setCalendarLogDirectoryInfo(tableViewDataSource_[static_cast<size_t>(indexPath.row)]);
    if (const auto navigation = navigationController()) navigation->pushViewController(users, true);
}

}  // namespace qv
