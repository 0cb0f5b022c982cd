#pragma once
// The chat screen of one room: this month's messages, newest first (the message list it
// derives from), kept up to date while it is shown and not showing search results.
//
// The room list sets the hub's currentChatRoomFullPath, makes the screen with
// std::make_shared, pushes it, then calls syncTable() and addTableFooter() on it.
//
//   appear ─▶ startChatTimer3: thread "chat refresh" ─▶ pf::Timer 5.0 s on its own run loop
//   tick   ─▶ loadAllChatListEntries (the changes since the last chat answer; nothing is
//             sent before an access time is known) ─▶ ChatRefreshMerge (deletions applied)
//             ─▶ main queue, weak pointer: reload, scroll to the top
//   "CHATLIST_REFRESH_NOTIFICATION" (the editor, after one's own post; observed while shown)
//          ─▶ the same on the main thread, deletion entries skipped
//   search ─▶ stop the refresh ─▶ "/CHATSEARCH…" ─▶ the rows are the hits; cancel reloads
//             quietly and starts the refresh again; a failed search leaves all as it was
//   leave  ─▶ stop the refresh
//
// Threads. Two mutexes, always in this order: refreshMutex_ (the refresh state: its
// generation and the timer) and the base's rows mutex. Neither is held across a request, a
// wait for the main thread, a run loop's turn or a callback. A stop (leaving, a search, a
// new start) bumps the generation and invalidates the timer under refreshMutex_, so a merge
// in flight ends first and any later answer of that refresh is dropped; then it stops the
// thread (a start not yet run ends before it makes its timer) and waits for a tick in flight,
// turning the main loop meanwhile (bounded by the request's own time-out; retry waits end at
// the stop). The thread never keeps the screen alive: it holds a weak pointer for the main
// queue, and the screen's destructor joins it. Everything else is main thread only.

#include "chat/ChatListRefreshTarget.h"
#include "chat/ChatListViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/SearchBarDelegate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>

namespace pf {
class SearchBar;
class Thread;
class Timer;
}  // namespace pf

namespace qv {

class AllChatListViewController : public ChatListViewController,
                                  public ChatListRefreshTarget,
                                  public pf::SearchBarDelegate {
public:
    static constexpr double kRefreshIntervalSeconds = 5.0;
    static constexpr std::string_view kRefreshThreadName = "chat refresh";

    AllChatListViewController();
    ~AllChatListViewController() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- the refresh
    void startChatTimer3();
    // Invalidates the timer, ends a start not yet run and waits for a tick in flight.
    void stopChatTimer3();
    // The refresh after one's own post (the notification), on the main thread.
    void refreshChatList2();

    // ---- the search
    void searchChatContent();
    void doSearchText(const std::string& text);
    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::SearchBar& bar) override;

    void refreshViewAfterContentDeleteAction() override;
    void getFormerChat() override;
    void addNewChat();

    // ---- ChatListRefreshTarget
    bool isSearchResultStatus() const override { return isSearchResultStatus_; }
    void syncTable2() override { ChatListViewController::syncTable2(); }

    // ---- state, for the tests and the walk
    // Whether the refresh is started (its thread may not have made its timer yet).
    bool isRefreshRunning() const;
    // Timed refreshes that have run to their end (answered, dropped or sent nothing).
    uint64_t finishedRefreshTicks() const { return finishedTicks_.load(); }
    const std::string& searchKey() const { return searchKey_; }
    bool isNeedRefresh2() const { return isNeedRefresh2_; }
    const std::shared_ptr<pf::SearchBar>& searchListBar() const { return searchListBar_; }

private:
    std::weak_ptr<AllChatListViewController> weakAll();
    // The refresh thread's body and its timer's action (refreshChatList3).
    void runRefreshLoop(const std::weak_ptr<AllChatListViewController>& weak, const std::string& path,
                        uint64_t generation, const std::stop_token& stop);
    void refreshChatList3(const std::weak_ptr<AllChatListViewController>& weak, const std::string& path,
                          uint64_t generation);
    void stopRefresh(bool mayTurnMainLoop);
    // Merges under refreshMutex_ then the rows' mutex; false when the generation is stale.
    bool mergeAnswer(const ChatListLoaders::Messages& answer, bool applyDeletions, uint64_t generation);
    uint64_t currentGeneration() const;
    // Main queue: reload and scroll to the top, unless a stop came in between.
    void showRefreshed(uint64_t generation);
    void layoutTable(bool belowSearchBar);
    void leaveSearchBar();
    std::string searchFieldText() const;

    // ---- guarded by refreshMutex_ (taken before the rows' mutex)
    mutable std::mutex refreshMutex_;
    uint64_t refreshGeneration_ = 0;
    std::shared_ptr<pf::Timer> timer3_;

    // ---- main thread only
    std::unique_ptr<pf::Thread> refreshThread_;
    std::shared_ptr<pf::SearchBar> searchListBar_;
    bool isSearchResultStatus_ = false;
    bool isNeedRefresh2_ = false;
    std::string searchKey_;
    pf::ScopedObserver refreshObserver_;

    std::atomic<uint64_t> finishedTicks_{0};
};

}  // namespace qv
