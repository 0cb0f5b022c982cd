/*
 * Lists the year folders of the hub's current room and hands the tapped one on through the user
 * defaults. Each appearance runs syncTable, which builds the path; fillFrom then swaps the rows
 * and reloads the table, whose callbacks read them back through rowAt. A tap stores the folder's
 * key and pushes a screen that is created without arguments, so the stored key is what carries the
 * choice. syncTable, rowText and rowHeight are virtual, which lets a subclass reuse the table for
 * other folders.
 */
#include "chat/FormerChatViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/ChatListLoaders.h"
#include "chat/YearChatViewController.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <charconv>

namespace qv {

namespace {

constexpr std::string_view kShareFolderRoot = "/SHAREFOLDER";
constexpr std::string_view kChatRoomRoot = "/CHATROOM";

// Reads the leading digits: "2021" gives 2021 and "05" gives 5. A name that doesn't start with a
// number leaves the 0.
int64_t folderNumber(const std::string& name) {
    int64_t number = 0;
    (void)std::from_chars(name.data(), name.data() + name.size(), number);
    return number;
}

}  // namespace

FormerChatViewController::FormerChatViewController() {
    setHidesBottomBarWhenPushed(true);
    setTitle(pf::localized("chat_year_title"));
}

void FormerChatViewController::loadView() {
    QVViewController::loadView();
    if (const auto item = navigationItem().leftBarButtonItem()) item->setTintColor(themeBlueColor());
    myTableView_ = std::make_shared<pf::TableView>(
        pf::Rect(0, 0, CommonAppConfig::getScreenWidth(), CommonAppConfig::getScreenHeight()));
    // shared_from_this needs an owning shared_ptr, so this can't move to the constructor. The
    // table gets weak pointers, since the screen already holds the table and a strong one back
    // would keep both alive.
    const auto weak = std::static_pointer_cast<FormerChatViewController>(shared_from_this());
    myTableView_->setDataSource(std::weak_ptr<pf::TableViewDataSource>(weak));
    myTableView_->setDelegate(std::weak_ptr<pf::TableViewDelegate>(weak));
    myTableView_->setRowHeight(rowHeight());
    myTableView_->setAccessibilityLabel("chat-folder-table");
    view()->addSubview(myTableView_);
}

void FormerChatViewController::viewDidAppear(bool animated) {
    QVViewController::viewDidAppear(animated);
    syncTable();
}

void FormerChatViewController::syncTable() {
    const auto hub = commonAppDelegate::calDataManger();
    // Room "/a/b" gives "/CHATROOM/a/b/.CHAT."; with no hub or no open room the path is
    // "/CHATROOM/.CHAT.".
    fillFrom(pf::format("/CHATROOM%@/.CHAT.", hub ? hub->currentChatRoomFullPath.value_or("") : std::string()));
}

// "/SHAREFOLDER/a/2021" becomes "/CHATROOM/a/2021". A key that starts otherwise, the empty one
// included, comes back unchanged.
std::string FormerChatViewController::listingPathOfKey(const std::string& key) {
    if (!key.starts_with(kShareFolderRoot)) return key;
    return std::string(kChatRoomRoot) + key.substr(kShareFolderRoot.size());
}

std::string FormerChatViewController::storedKey(const char* name) {
    return pf::UserDefaults::standard().stringForKey(name).value_or("");
}

void FormerChatViewController::storeChoice(const char* name, const fileInformation& folder) {
    auto& defaults = pf::UserDefaults::standard();
    defaults.removeObjectForKey(name);
    defaults.setString(fileInformation::textOf(folder.uk), name);
    (void)defaults.synchronize();
}

void FormerChatViewController::fillFrom(const std::string& path) {
    tableSource_.clear();
    tableSource_ = ChatListLoaders::loadChatFolderListEntries(path);
    // The table is null until loadView has run; the rows are kept and it reads them later.
    if (myTableView_) myTableView_->reloadData();
}

// Null for a row outside the list, so callers must check before they use the entry.
std::shared_ptr<fileInformation> FormerChatViewController::rowAt(int64_t row) const {
    if (row < 0 || row >= static_cast<int64_t>(tableSource_.size())) return nullptr;
    return tableSource_[static_cast<size_t>(row)];
}

std::string FormerChatViewController::rowText(int64_t folder) const {
    return pf::format(pf::localized("year_jp"), folder);
}

int64_t FormerChatViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(tableSource_.size());
}

double FormerChatViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return rowHeight();
}

std::shared_ptr<pf::TableViewCell> FormerChatViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                   pf::IndexPath indexPath) {
    // A recycled cell still holds its former row's look, so text, font and colour are set again on
    // each call.
    auto cell = table.dequeueReusableCellWithIdentifier("SettingCell");
    if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, "SettingCell");
    const auto folder = rowAt(indexPath.row);
    cell->textLabel()->setText(folder ? rowText(folderNumber(fileInformation::textOf(folder->displayName))) : std::string());
    cell->textLabel()->setFont(pf::Font::systemFont(14));
    cell->textLabel()->setTextColor(themeBlueColor());
    return cell;
}

void FormerChatViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto folder = rowAt(indexPath.row);
    if (!folder) return;
    // Stored before the push, so the new screen already finds the key when it loads.
    storeChoice(kSelectYearKey, *folder);
    if (auto navigation = navigationController()) navigation->pushViewController(std::make_shared<YearChatViewController>(), true);
}

}  // namespace qv
