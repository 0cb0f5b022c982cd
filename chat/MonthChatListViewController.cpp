/*
 * Shows one stored month of messages on top of the base message list and lets the user search it.
 * viewDidLoad turns the stored month key into the listing path, and viewDidAppear loads it unless
 * a notification has cleared isNeedRefresh_. A search replaces the base's rows with the hits and
 * remembers its keyword; isSearchResultStatus_ then decides whether a deletion repeats that
 * search. Cancel clears this state and loads the month again.
 */
#include "chat/MonthChatListViewController.h"

#include "chat/ChatEditViewController.h"
#include "chat/ChatMessageSearch.h"
#include "chat/ChatSearchBar.h"
#include "chat/FormerChatViewController.h"
#include "common/LanguageHelpers.h"
#include "storage/chat/ChatPostFormat.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

#include <charconv>

namespace qv {

namespace {

// The folder name's leading digits as a number: "05" gives 5, a name without them 0.
int64_t monthNumber(const std::string& name) {
    int64_t number = 0;
    (void)std::from_chars(name.data(), name.data() + name.size(), number);
    return number;
}

}  // namespace

MonthChatListViewController::MonthChatListViewController() = default;

std::weak_ptr<MonthChatListViewController> MonthChatListViewController::weakMonth() {
    return std::static_pointer_cast<MonthChatListViewController>(shared_from_this());
}

void MonthChatListViewController::loadView() {
    ChatListViewController::loadView();
    navigationItem().setRightBarButtonItem(nullptr);
}

void MonthChatListViewController::viewDidLoad() {
    ChatListViewController::viewDidLoad();
    // Read once, so the listed month stays fixed for this screen even if the stored key changes
    // later.
    setHomeDirPath(FormerChatViewController::listingPathOfKey(
        FormerChatViewController::storedKey(FormerChatViewController::kSelectMonthKey)));
    // True means that the next appearance loads the list, so the first one does.
    isNeedRefresh_ = true;
    const auto weak = weakMonth();
    auto& center = pf::NotificationCenter::defaultCenter();
    needRefreshObserver_ = pf::ScopedObserver(
        center, center.addObserver(std::string(ChatEditViewController::kNeedRefreshNotification),
                                   [weak](const pf::Notification&) {
                                       // The weak pointer keeps the notification center from
                                       // holding the screen alive.
                                       if (auto self = weak.lock()) self->needRefresh();
                                   }));
}

// Clears the flag, which makes the next viewDidAppear skip its load. Several notifications before
// that appearance still skip just one.
void MonthChatListViewController::needRefresh() { isNeedRefresh_ = false; }

void MonthChatListViewController::viewWillAppear(bool animated) {
    ChatListViewController::viewWillAppear(animated);
    // Comes after the base's call, so these items replace any that it has set.
    navigationItem().setLeftBarButtonItem(nullptr);
    const auto weak = weakMonth();
    navigationItem().setRightBarButtonItem(
        std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Search, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->searchChatContent();
        }));
    setTitle(monthTitle(FormerChatViewController::storedKey(FormerChatViewController::kSelectYearKey),
                        FormerChatViewController::storedKey(FormerChatViewController::kSelectMonthKey)));
}

void MonthChatListViewController::viewDidAppear(bool animated) {
    ChatListViewController::viewDidAppear(animated);
    if (!isNeedRefresh_) {
        // Set again at once, so the appearance after this one loads as usual.
        isNeedRefresh_ = true;
        return;
    }
    syncTable();
}

// Keys ending in "/2021" and "/2021/05" give the year "2021" and the short name of month 5. The
// localized format takes its values by position, so the order of the arguments follows the
// language.
std::string MonthChatListViewController::monthTitle(const std::string& yearKey, const std::string& monthKey) {
    const std::string year = ChatPostFormat::lastPathComponent(yearKey);
    const std::string month = localizedMonthShortName(monthNumber(ChatPostFormat::lastPathComponent(monthKey)));
    const std::string format = pf::localized("chat_monthly_old_messages");
    return isNonJapaneseLanguage() ? pf::format(format, month, year) : pf::format(format, year, month);
}

// ---- the search

void MonthChatListViewController::searchChatContent() {
    ChatSearchBar::show(*view(), searchListBar_, "chat_list_search", weakMonth(), "chat-search-bar");
    ChatSearchBar::placeTable(chatTableView().get(), true);
}

void MonthChatListViewController::searchBarSearchButtonClicked(pf::SearchBar& bar) {
    (void)bar.resignFirstResponder();
    doSearchText(bar.text());
}

void MonthChatListViewController::doSearchText(const std::string& keyword) {
    // The bar's present text goes along with the keyword; before the bar exists the keyword serves
    // as both. When a deletion repeats the search, the two can differ.
    const std::string fieldText = searchListBar_ ? searchListBar_->text() : keyword;
    auto hits = ChatMessageSearch::run(homeDirPath(), keyword, fieldText, ChatMessageSearch::Textless::alwaysPasses);
    if (!hits) return;  // the rows and the state stay as they were
    replaceRows(std::move(*hits));
    isSearchResultStatus_ = true;
    // Kept for refreshViewAfterContentDeleteAction, and set only after a search that gave a
    // result.
    searchKey_ = keyword;
    reloadRows();
}

void MonthChatListViewController::searchBarCancelButtonClicked(pf::SearchBar& bar) {
    // The bar is hidden but not freed, so the next search reuses it.
    ChatSearchBar::hide(&bar);
    isSearchResultStatus_ = false;
    ChatSearchBar::placeTable(chatTableView().get(), false);
    syncTable2();
}

void MonthChatListViewController::refreshViewAfterContentDeleteAction() {
    // With no hits on display there is nothing to do here.
    if (isSearchResultStatus_) doSearchText(searchKey_);
}

}  // namespace qv
