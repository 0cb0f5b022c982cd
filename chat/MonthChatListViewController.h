#pragma once
// The messages of one former month of the open room (the month folder stored under
// "select_month"), with the message list's rows, menus and attachments, and a search over
// that month. Titled with the year and the month's short name (the year first in Japanese).
//
//   appear ─▶ full reload behind the overlay, unless the post viewer was left with its back
//             button ("NEED_REFRESH" skips exactly one reload)
//   search ─▶ "/CHATSEARCH{month folder}" ─▶ the hits that hold the search text (and those
//             without text) become the rows; cancel reloads the month quietly; deleting a
//             message while hits are shown runs the search again
//
// Keeps its "NEED_REFRESH" observer until it is freed. Portrait only; main thread.

#include "chat/ChatListViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/SearchBarDelegate.h"

#include <memory>
#include <string>

namespace pf {
class SearchBar;
}

namespace qv {

class MonthChatListViewController : public ChatListViewController, public pf::SearchBarDelegate {
public:
    MonthChatListViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void needRefresh();
    void searchChatContent();
    void doSearchText(const std::string& keyword);
    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::SearchBar& bar) override;
    void refreshViewAfterContentDeleteAction() override;

    // "chat_monthly_old_messages" of a year folder's and a month folder's keys.
    static std::string monthTitle(const std::string& yearKey, const std::string& monthKey);

    // ---- state, for the tests and the walk
    bool isNeedRefresh() const { return isNeedRefresh_; }
    bool isSearchResultStatus() const { return isSearchResultStatus_; }
    const std::string& searchKey() const { return searchKey_; }
    const std::shared_ptr<pf::SearchBar>& searchListBar() const { return searchListBar_; }

private:
    std::weak_ptr<MonthChatListViewController> weakMonth();

    bool isNeedRefresh_ = false;
    bool isSearchResultStatus_ = false;
    std::shared_ptr<pf::SearchBar> searchListBar_;
    std::string searchKey_;
    pf::ScopedObserver needRefreshObserver_;
};

}  // namespace qv
