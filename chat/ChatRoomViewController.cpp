/*
 * Lists the chat rooms and leads from a room to its messages, its members or a copy of its path.
 * viewDidAppear runs syncTable, which loads, sorts and filters the rooms into two lists:
 * tableSource_ keeps them all, and fillerArray_ is narrowed by the name search. Table rows, taps
 * and menu buttons find their room through shownRoomAt. The next screens are given no room as an
 * argument; its path is put in the shared data manager before they are pushed.
 */
#include "chat/ChatRoomViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/AllChatListViewController.h"
#include "chat/ChatListLoaders.h"
#include "chat/ChatSearchBar.h"
#include "chat/MemberListViewController.h"
#include "chat/QVChatRoomListCell.h"
#include "common/QVCommon.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "storage/schedule/BinderLogDirectoryInfo.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace qv {

namespace {

constexpr const char* kTrashFolder = "/.Trash./";

std::string fullPathOf(const BinderLogDirectoryInfo& room) {
    return room.fileInfo ? fileInformation::textOf(room.fileInfo->fullPath) : std::string();
}

const std::string& nameOf(const BinderLogDirectoryInfo& room) { return fileInformation::textOf(room.binderName); }

void openRoomInHub(const BinderLogDirectoryInfo& room) {
    if (const auto hub = commonAppDelegate::calDataManger()) hub->currentChatRoomFullPath = fullPathOf(room);
}

}  // namespace

ChatRoomViewController::ChatRoomViewController() {
    homeDirPath_ = kHomeDirPath;
    if (initialized_) return;
    initialized_ = true;
    setHidesBottomBarWhenPushed(true);
    setTitle(pf::localized("folder_name_chat_room"));
}

std::weak_ptr<ChatRoomViewController> ChatRoomViewController::weakSelf() {
    // shared_from_this needs a shared_ptr that already owns the controller, so this cannot be
    // called from the constructor.
    return std::static_pointer_cast<ChatRoomViewController>(shared_from_this());
}

void ChatRoomViewController::loadView() {
    QVViewController::loadView();
    setTitle(pf::localized("folder_name_chat_room"));
    isSearching_ = false;
    const auto weak = weakSelf();
    // The handler holds the controller weakly: the controller owns the button through its
    // navigation item, and a strong pointer would keep both alive.
    navigationItem().setRightBarButtonItem(
        std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Search, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->searchChatRoom();
        }));
    // Runs after the search button is set, so that it is tinted too; either item may be absent.
    for (const auto& item : {navigationItem().leftBarButtonItem(), navigationItem().rightBarButtonItem()}) {
        if (item) item->setTintColor(themeBlueColor());
    }
    myTableView_ = std::make_shared<pf::TableView>();
    ChatSearchBar::placeTable(myTableView_.get(), false);
    myTableView_->setDataSource(weak);
    myTableView_->setDelegate(weak);
    myTableView_->setRowHeight(kRowHeight);
    myTableView_->setAccessibilityLabel("chat-room-table");
    view()->addSubview(myTableView_);
}

void ChatRoomViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void ChatRoomViewController::viewDidAppear(bool animated) {
    QVViewController::viewDidAppear(animated);
    // Loads again on return to this screen, for instance from a room's chat.
    syncTable();
}

// ---- the rooms

void ChatRoomViewController::syncTable() {
    // The loader shows the overlay around its request and stays silent on a failure.
    Rooms rooms = ChatListLoaders::loadBinderListEntries(homeDirPath_, true).binders;
    if (!rooms.empty()) {
        std::stable_sort(rooms.begin(), rooms.end(), [](const auto& first, const auto& second) {
            return compareChatRooms(*first, *second, kSortByHubSetting);
        });
    }
    // The slashes on both sides make this match a whole folder name: "/a/.Trash./room" goes,
    // "/a/my.Trash./room" stays, and so does a room without a path.
    std::erase_if(rooms, [](const auto& room) { return fullPathOf(*room).find(kTrashFolder) != std::string::npos; });
    // A search refills fillerArray_ from tableSource_, so both start with the full list.
    fillerArray_ = rooms;
    tableSource_ = std::move(rooms);
    if (myTableView_) myTableView_->reloadData();
}

// Tells whether first belongs before second. Equal rooms give false in all three orders, as
// std::stable_sort requires, and so keep the loader's order.
bool ChatRoomViewController::compareChatRooms(const BinderLogDirectoryInfo& first, const BinderLogDirectoryInfo& second,
                                              int64_t context) {
    const auto hub = commonAppDelegate::calDataManger();
    // Another context or a missing data manager gives -1, which falls through to newest first,
    // like a setting other than 0 or 1.
    const int64_t sortType = context == kSortByHubSetting && hub ? hub->chatSortType : -1;
    if (sortType == 0) return pf::compareLocalized(nameOf(first), nameOf(second)) < 0;
    if (sortType == 1) return pf::compareLocalized(nameOf(first), nameOf(second)) > 0;
    // Every string table writes the time year first, zero-padded: the text order is the time order.
    return fileInformation::textOf(first.updateTime) > fileInformation::textOf(second.updateTime);
}

std::string ChatRoomViewController::getShowFullPath(const std::string& path) {
    if (path.empty()) return {};
    // Leaves the parent folders without the leading slash: "/Team/Sales/Room1" becomes
    // "Team/Sales/Room1" and then "Team/Sales", while "/Room1" has no slash left and gives an
    // empty text.
    const std::string rest = path.starts_with('/') ? path.substr(1) : path;
    const size_t slash = rest.rfind('/');
    return slash == std::string::npos ? std::string() : rest.substr(0, slash);
}

// Null for a row outside the shown list, such as the tag of a button drawn before the list shrank,
// so callers must check. The sign is tested before the cast, which would turn -1 into a huge
// index.
std::shared_ptr<BinderLogDirectoryInfo> ChatRoomViewController::shownRoomAt(int64_t row) const {
    const Rooms& rooms = shownRooms();
    if (row < 0 || row >= static_cast<int64_t>(rooms.size())) return nullptr;
    return rooms[static_cast<size_t>(row)];
}

// ---- table

int64_t ChatRoomViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(shownRooms().size());
}

double ChatRoomViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell> ChatRoomViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                 pf::IndexPath indexPath) {
    const auto room = shownRoomAt(indexPath.row);
    if (!room) return QVChatRoomListCell::folderListCellFromTableView(&table, {}, {}, nullptr, 0);
    const auto weak = weakSelf();
    return QVChatRoomListCell::folderListCellFromTableView(
        &table, getShowFullPath(fullPathOf(*room)), nameOf(*room),
        [weak](pf::Button& button) {
            if (auto self = weak.lock()) self->showMenuChatRoom(button);
        },
        indexPath.row);
}

void ChatRoomViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto room = shownRoomAt(indexPath.row);
    const auto navigation = navigationController();
    if (!room || !navigation) return;
    // Has to come before the new controller loads its messages, since it is handed no room here.
    openRoomInHub(*room);
    auto chat = std::make_shared<AllChatListViewController>();
    navigation->pushViewController(chat, true);
    chat->syncTable();
    chat->addTableFooter();
}

// ---- the room menu

void ChatRoomViewController::showMenuChatRoom(const pf::Button& sender) {
    // The tag is taken as the plain row number, without the offset that the message rows' buttons
    // carry.
    const auto room = shownRoomAt(sender.tag());
    if (!room) return;
    const auto weak = weakSelf();
    // Makes a menu action from a member function. It holds the room itself, not the row, so a
    // reload while the sheet is open cannot switch the action to another room.
    const auto act = [weak, room](void (ChatRoomViewController::*action)(const BinderLogDirectoryInfo&)) {
        return [weak, room, action] {
            if (auto self = weak.lock()) ((*self).*action)(*room);
        };
    };
    SheetView::sheetWithTitle(nameOf(*room), "",
                              {pf::localized("chat_menu_view_members"), pf::localized("menu_copy_path_to_clipboard")},
                              {act(&ChatRoomViewController::memberUrl), act(&ChatRoomViewController::copyRoomPath)},
                              pf::localized("button_cancel_japanese"), nullptr);
}

void ChatRoomViewController::memberUrl(const BinderLogDirectoryInfo& room) {
    openRoomInHub(room);
    if (auto navigation = navigationController()) navigation->pushViewController(std::make_shared<MemberListViewController>(), true);
}

void ChatRoomViewController::copyRoomPath(const BinderLogDirectoryInfo& room) {
    const std::string path = fullPathOf(room);
    // "Team/Room1" and "/Team/Room1" give the same text: a slash, the localized share folder name,
    // then "/Team/Room1".
    pf::Pasteboard::general().setString("/" + pf::localized("folder_name_sharefolder2") +
                                        (path.starts_with('/') ? path : "/" + path));
}

// ---- the name search

void ChatRoomViewController::searchChatRoom() {
    ChatSearchBar::show(*view(), searchBar_, "chat_room_search", weakSelf(), "chat-room-search-bar");
    ChatSearchBar::placeTable(myTableView_.get(), true);
}

void ChatRoomViewController::searchBarSearchButtonClicked(pf::SearchBar& bar) {
    isSearching_ = true;
    (void)bar.resignFirstResponder();
    const std::string text = bar.text();
    // A search starts over from tableSource_, so a second one is not limited to the hits of the
    // first.
    fillerArray_.clear();
    // As a "CONTAINS" predicate: case and accents count, and an empty text is in no name.
    for (const auto& room : tableSource_) {
        if (!text.empty() && nameOf(*room).find(text) != std::string::npos) fillerArray_.push_back(room);
    }
    if (myTableView_) myTableView_->reloadData();
}

void ChatRoomViewController::searchBarCancelButtonClicked(pf::SearchBar& bar) {
    // Clearing the flag leaves the hits in fillerArray_, and no new request is made.
    isSearching_ = false;
    ChatSearchBar::hide(&bar);
    ChatSearchBar::placeTable(myTableView_.get(), false);
    if (myTableView_) myTableView_->reloadData();
}

}  // namespace qv
