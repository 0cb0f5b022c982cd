/*
 * Switches a chat screen between two states: a list kept current by a second thread, and a
 * standing list of search hits. Every start and stop of the refresh passes through stopRefresh,
 * which raises a generation number; an answer is merged and shown only while the generation it was
 * asked under still holds. A search stops the refresh before it sends its request, and leaving the
 * results clears the state before the refresh starts again. Rows are changed first and the table
 * reloaded afterwards, as separate steps.
 */
#include "chat/AllChatListViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "chat/ChatEditViewController.h"
#include "chat/ChatMessageSearch.h"
#include "chat/ChatRefreshMerge.h"
#include "chat/ChatSearchBar.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"

#include "platform/foundation/Format.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/time/Thread.h"
#include "platform/time/Timer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

std::string hubChatRoom() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->currentChatRoomFullPath.value_or("") : std::string();
}

// The room's chat folder: the month folder less its "yyyy/MM".
std::string chatFolderOf(const std::string& monthFolder) {
    // Cuts at the last slash twice: "/CHATROOM/r/.CHAT./2024/05" becomes "/CHATROOM/r/.CHAT.". A
    // path with no slash left is returned as it then stands.
    std::string folder = monthFolder;
    for (int component = 0; component < 2; ++component) {
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos) break;
        folder.erase(slash);
    }
    return folder;
}

}  // namespace

AllChatListViewController::AllChatListViewController() = default;

AllChatListViewController::~AllChatListViewController() {
    // Normally stopped when it left the screen; the thread must not outlive what it merges
    // into. No loop turns here.
    stopRefresh(false);
}

// Needs a shared_ptr that already owns the screen, so it cannot be used in the constructor or the
// destructor.
std::weak_ptr<AllChatListViewController> AllChatListViewController::weakAll() {
    return std::static_pointer_cast<AllChatListViewController>(shared_from_this());
}

// ---- appearing and leaving

void AllChatListViewController::viewWillAppear(bool animated) {
    ChatListViewController::viewWillAppear(animated);
    // Has to precede startChatTimer3, which gives the thread its own copy of the path; a later
    // change would not reach a running refresh.
    setHomeDirPath(pf::format("/CHATROOM%@/.CHAT./%@", hubChatRoom(), Path::partialCurrentMouthPathFromDate()));
    const auto weak = weakAll();
    auto& center = pf::NotificationCenter::defaultCenter();
    refreshObserver_ = pf::ScopedObserver(
        center, center.addObserver(std::string(ChatEditViewController::kChatListRefreshNotification),
                                   [weak](const pf::Notification&) {
                                       if (auto self = weak.lock()) self->refreshChatList2();
                                   }));
    auto compose = std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Compose, [weak](pf::BarButtonItem&) {
        if (auto self = weak.lock()) self->addNewChat();
    });
    auto search = std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Search, [weak](pf::BarButtonItem&) {
        if (auto self = weak.lock()) self->searchChatContent();
    });
    compose->setAccessibilityLabel("chat-compose");
    search->setAccessibilityLabel("chat-search");
    navigationItem().setRightBarButtonItems({compose, search});
    // Set by getFormerChat when it was called over search results. The search state must be
    // cleared before the test below, or the old search would run again in place of the refresh.
    if (isNeedRefresh2_) {
        isNeedRefresh2_ = false;
        leaveSearchBar();
        isSearchResultStatus_ = false;
        layoutTable(false);
        syncTable2();
    }
    stopChatTimer3();
    // Results that were on screen are fetched anew; the timed refresh stays off while they are
    // shown.
    if (isSearchResultStatus_) return doSearchText(searchKey_);
    startChatTimer3();
}

void AllChatListViewController::viewWillDisappear(bool animated) {
    ChatListViewController::viewWillDisappear(animated);
    refreshObserver_.reset();
}

void AllChatListViewController::viewDidDisappear(bool animated) {
    ChatListViewController::viewDidDisappear(animated);
    stopChatTimer3();
}

// ---- the refresh

bool AllChatListViewController::isRefreshRunning() const { return refreshThread_ != nullptr; }

uint64_t AllChatListViewController::currentGeneration() const {
    std::lock_guard hold(refreshMutex_);
    return refreshGeneration_;
}

void AllChatListViewController::startChatTimer3() {
    stopChatTimer3();
    auto thread = std::make_unique<pf::Thread>(std::string(kRefreshThreadName));
    // Path and generation are copied here on the main thread, the generation after the stop above
    // has raised it. The raw this stays valid because the destructor joins the thread before the
    // members go.
    const auto started = thread->start(
        [this, weak = weakAll(), path = homeDirPath(), generation = currentGeneration()](std::stop_token stop) {
            runRefreshLoop(weak, path, generation, stop);
        });
    // A thread that did not start is not kept, so isRefreshRunning stays false and no stop tries
    // to join it.
    if (started) refreshThread_ = std::move(thread);
}

void AllChatListViewController::stopChatTimer3() { stopRefresh(true); }

void AllChatListViewController::stopRefresh(bool mayTurnMainLoop) {
    std::shared_ptr<pf::Timer> timer;
    {
        std::lock_guard hold(refreshMutex_);  // a merge in flight ends first
        ++refreshGeneration_;
        timer.swap(timer3_);
    }
    if (timer) timer->invalidate();
    // Moved out of the member before the wait: the main loop may run other handlers meanwhile, and
    // a start or stop from one of them must not find this thread and join it a second time.
    const std::unique_ptr<pf::Thread> thread = std::move(refreshThread_);
    if (!thread) return;
    thread->requestStop();
    // A tick in flight may wait for its answer; the main loop keeps turning meanwhile, so
    // nothing it waits for can wait for this thread.
    if (mayTurnMainLoop && pf::RunLoop::isMainThread()) {
        pf::RunLoop::main()->runWhile([&thread] { thread->join(); });
    } else {
        thread->join();
    }
}

void AllChatListViewController::runRefreshLoop(const std::weak_ptr<AllChatListViewController>& weak,
                                               const std::string& path, uint64_t generation,
                                               const std::stop_token& stop) {
    RetryStop::setForThisThread(stop);
    const RequestWait::OwnStopScope ownStop;  // the screen's stop ends the refresh, not the cancel flag
    const auto loop = pf::RunLoop::current();
    auto timer = pf::Timer::scheduled(
        kRefreshIntervalSeconds, true,
        [this, weak, path, generation](pf::Timer&) { refreshChatList3(weak, path, generation); }, loop);
    bool cancelled = false;
    {
        std::lock_guard hold(refreshMutex_);
        // Tested under the same lock that stores the timer, so a stop cannot slip between the two:
        // either stopRefresh finds timer3_ and invalidates it, or the new generation is seen here
        // and the loop never runs.
        cancelled = stop.stop_requested() || generation != refreshGeneration_;
        if (!cancelled) timer3_ = timer;
    }
    if (!cancelled) loop->run(stop);
    timer->invalidate();
    std::shared_ptr<pf::Timer> mine;
    {
        std::lock_guard hold(refreshMutex_);
        // Takes back only its own timer; a refresh started later may have stored another one here.
        if (timer3_ == timer) mine.swap(timer3_);
    }
}

void AllChatListViewController::refreshChatList3(const std::weak_ptr<AllChatListViewController>& weak,
                                                 const std::string& path, uint64_t generation) {
    // Spares a stopped refresh its request. mergeAnswer tests again, because a stop can also come
    // while the request is under way. A failed or empty answer leaves rows and scroll position
    // alone.
    if (currentGeneration() == generation) {
        const auto answer = ChatListLoaders::loadAllChatListEntries(path);
        if (answer && !answer->empty() && mergeAnswer(*answer, true, generation)) {
            pf::DispatchQueue::main()->async([weak, generation] {
                if (auto self = weak.lock()) self->showRefreshed(generation);
            });
        }
    }
    // Reached on every path, so a tick that sent or merged nothing is counted too.
    finishedTicks_.fetch_add(1);
}

void AllChatListViewController::refreshChatList2() {
    // The editor does not ask while results are shown; a late notification changes nothing then.
    if (isSearchResultStatus_) return;
    // Read before the request, so that a stop during it makes mergeAnswer refuse the answer.
    const uint64_t generation = currentGeneration();
    const auto answer = ChatListLoaders::loadAllChatListEntries(homeDirPath());
    if (!answer || answer->empty()) return;
    if (mergeAnswer(*answer, false, generation)) showRefreshed(generation);
}

bool AllChatListViewController::mergeAnswer(const ChatListLoaders::Messages& answer, bool applyDeletions,
                                            uint64_t generation) {
    std::lock_guard hold(refreshMutex_);
    if (generation != refreshGeneration_) return false;  // stopped meanwhile: the answer is dropped
    changeRows([&](ChatListLoaders::Messages& rows, ChatListLoaders::Messages& dropped) {
        (void)ChatRefreshMerge::merge(rows, answer,
                                      applyDeletions ? ChatRefreshMerge::Deletions::apply
                                                     : ChatRefreshMerge::Deletions::skip,
                                      dropped);
    });
    return true;
}

void AllChatListViewController::showRefreshed(uint64_t generation) {
    // A stop can fall between the merge and this call on the main queue; without the test a late
    // refresh would reload and scroll a list that now shows hits.
    if (currentGeneration() != generation) return;
    reloadRows();
    const auto& table = chatTableView();
    // Row 0 must exist before it can be scrolled to; merged deletions may have left the list
    // empty.
    if (table && table->numberOfRowsInSection(0) > 0) {
        table->scrollToRowAtIndexPath(pf::IndexPath{0, 0}, pf::TableViewScrollPosition::Top, false);
    }
}

// ---- the search

void AllChatListViewController::layoutTable(bool belowSearchBar) {
    ChatSearchBar::placeTable(chatTableView().get(), belowSearchBar);
}

void AllChatListViewController::searchChatContent() {
    ChatSearchBar::show(*view(), searchListBar_, "chat_list_search", weakAll(), "chat-search-bar");
    layoutTable(true);
}

void AllChatListViewController::leaveSearchBar() { ChatSearchBar::hide(searchListBar_.get()); }

std::string AllChatListViewController::searchFieldText() const {
    return searchListBar_ ? searchListBar_->text() : searchKey_;
}

void AllChatListViewController::searchBarSearchButtonClicked(pf::SearchBar& bar) {
    (void)bar.resignFirstResponder();
    doSearchText(bar.text());
}

void AllChatListViewController::searchBarCancelButtonClicked(pf::SearchBar& bar) {
    ChatSearchBar::hide(&bar);
    // Cleared before the refresh starts, since refreshChatList2 does nothing while it is set.
    isSearchResultStatus_ = false;
    layoutTable(false);
    syncTable2();
    startChatTimer3();
}

void AllChatListViewController::doSearchText(const std::string& text) {
    // Remembered for the failure case: the refresh is started again only if the live list was
    // showing, as old hits must not be merged with new messages.
    const bool wasShowingResults = isSearchResultStatus_;
    stopChatTimer3();
    auto hits = ChatMessageSearch::run(chatFolderOf(homeDirPath()), text, searchFieldText(),
                                       ChatMessageSearch::Textless::neverPasses);
    if (!hits) {
        // The list, the state and the refresh stay as they were.
        if (!wasShowingResults) startChatTimer3();
        return;
    }
    replaceRows(std::move(*hits));
    isSearchResultStatus_ = true;
    // Stored only after a successful search. The text may be searchKey_ itself, when a search is
    // repeated, so the member must not be cleared or changed before this point.
    searchKey_ = text;
    reloadRows();
}

// ---- the hooks and buttons

void AllChatListViewController::refreshViewAfterContentDeleteAction() {
    // Hits are not refreshed by the timer, so a deletion shows only through a new search; the live
    // list gets its deletions from the timed refresh.
    if (isSearchResultStatus_) doSearchText(searchKey_);
}

void AllChatListViewController::getFormerChat() {
    // Only noted here; the next viewWillAppear leaves the search and reloads the list.
    if (isSearchResultStatus_) isNeedRefresh2_ = true;
    ChatListViewController::getFormerChat();
}

void AllChatListViewController::addNewChat() {
    if (auto navigation = navigationController()) navigation->pushViewController(ChatEditViewController::create(), true);
}

}  // namespace qv
