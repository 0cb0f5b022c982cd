/*
 * Shows the names from the current room's access list in a table without selection. initialize
 * fixes the path from the hub when the controller is constructed, so the hub must know the room by
 * then. Each appearance loads that path again, filters the entries through isListedMember and
 * swaps them into tableSource_, which the table callbacks read.
 */
#include "chat/MemberListViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/ChatListLoaders.h"
#include "chat/ChatSearchBar.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <any>

namespace qv {

MemberListViewController::MemberListViewController() { initialize(); }

// Called from the constructor and again from loadView; the flag makes the second call do nothing,
// so a later change of the hub's room doesn't alter the path.
void MemberListViewController::initialize() {
    if (initialized_) return;
    initialized_ = true;
    setHidesBottomBarWhenPushed(true);
    setTitle(pf::localized("word_member_title"));
    const auto hub = commonAppDelegate::calDataManger();
    // Room "/a/b" gives "/ACL/a/b"; without a hub or a room it is just "/ACL".
    homeDirPath_ = pf::format("/ACL%@", hub ? hub->currentChatRoomFullPath.value_or("") : std::string());
}

void MemberListViewController::loadView() {
    initialize();
    QVViewController::loadView();
    for (const auto& item : {navigationItem().leftBarButtonItem(), navigationItem().rightBarButtonItem()}) {
        // Either bar button may be absent.
        if (item) item->setTintColor(themeBlueColor());
    }
    myTableView_ = std::make_shared<pf::TableView>();
    ChatSearchBar::placeTable(myTableView_.get(), false);
    myTableView_->setDataSource(std::static_pointer_cast<MemberListViewController>(shared_from_this()));
    myTableView_->setRowHeight(kRowHeight);
    myTableView_->setAllowsSelection(false);
    myTableView_->setAccessibilityLabel("chat-member-table");
    view()->addSubview(myTableView_);
}

void MemberListViewController::viewWillAppear(bool animated) {
    // Runs before the base's part, so the rows are already loaded when that starts.
    syncTable();
    QVViewController::viewWillAppear(animated);
}

// An entry is left out just when "flg" holds the string "0". No options, no "flg", another text
// such as "1", or a value of another type all keep it.
bool MemberListViewController::isListedMember(const fileInformation& entry) {
    if (!entry.option) return true;
    const auto flag = entry.option->find("flg");
    if (flag == entry.option->end()) return true;
    // The pointer form of any_cast gives null for a value that isn't a string, where the reference
    // form would throw.
    const auto* text = std::any_cast<std::string>(&flag->second);
    return !text || *text != "0";
}

void MemberListViewController::syncTable() {
    // The loader shows the overlay around its request; a failure lists nobody.
    FileInfoList members = ChatListLoaders::loadBinderListEntries(homeDirPath_, false).entries;
    // Null entries go too; cellForRowAtIndexPath relies on this when it dereferences a row
    // unchecked.
    std::erase_if(members, [](const auto& entry) { return !entry || !isListedMember(*entry); });
    tableSource_ = std::move(members);
    if (myTableView_) myTableView_->reloadData();
}

int64_t MemberListViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(tableSource_.size());
}

std::shared_ptr<pf::TableViewCell> MemberListViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                   pf::IndexPath indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("SettingCell");
    if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, "SettingCell");
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    // A row outside the list gets an empty text, which also clears a recycled cell's old name.
    const bool inList = indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(tableSource_.size());
    cell->textLabel()->setText(inList ? fileInformation::textOf(tableSource_[static_cast<size_t>(indexPath.row)]->ownername)
                                      : std::string());
    return cell;
}

}  // namespace qv
