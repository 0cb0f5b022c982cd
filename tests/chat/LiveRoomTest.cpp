// A room's chat screen against the emulator while it is shown: the timed refresh (the changes
// since the last chat answer, on its own thread, driven by the virtual clock), the refresh after
// one's own post, the search and what stops and restarts the refresh. The emulator's access
// times follow the virtual clock, and posts are written at the clock's time.

#include "ChatScreenTest.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "chat/AllChatListViewController.h"
#include "chat/ChatRefreshMerge.h"
#include "chat/ChatSearchBar.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

namespace qv::test {
namespace {

// Start of the path of a room listing. Searches go to /CHATSEARCH/ instead, so counting by this
// prefix leaves them out.
const std::string kRoomListing = "/CHATROOM/Team/.CHAT./";

// The fixture runs the real refresh thread on a virtual clock. A test opens the room, writes posts
// into its month folder and then lets time pass with tick() or noTickFor().
class LiveRoomTest : public ChatScreenTest {
protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        // This needs the server, so it comes after the base setup. Posts and access times have to
        // share one clock, otherwise "changes since the last answer" would compare unrelated
        // times.
        server->activityLog().setClock([] { return nowMs(); });
        postBaseMs = nowMs();
    }
    void TearDown() override {
        // The screens leave first: their refresh ends before the server and the hub go.
        (void)navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        ChatScreenTest::TearDown();
    }
    // The clock counts in seconds and posts are stamped in milliseconds, so fractions below a
    // millisecond are cut off.
    static int64_t nowMs() { return static_cast<int64_t>(pf::Clock::currentTime() * 1000); }

    // As the room list opens it: pushed, loaded with the overlay, the footer added.
    std::shared_ptr<AllChatListViewController> openRoom(bool load = true) {
        auto screen = std::make_shared<AllChatListViewController>();
        navigation->pushViewController(screen, false);
        // With load false the test makes the first sync itself, after writing posts, so that they
        // are part of the first answer.
        if (load) screen->syncTable();
        screen->addTableFooter();
        driver.settle();
        // The month folder is taken from the screen's own path, so write() may be called only
        // after openRoom().
        month_ = monthFolderOf(*screen);
        return screen;
    }
    void write(const std::string& owner, const std::string& text) { post(month_, owner, text); }

    // One timed refresh: the clock moves on while the refresh thread sleeps, then the main loop
    // turns until the tick has ended and its reload has run.
    void tick(AllChatListViewController& screen) {
        // The count is taken before the clock moves, so only a tick that ends after this point
        // satisfies the wait below.
        const uint64_t before = screen.finishedRefreshTicks();
        // The refresh thread must already be asleep on the clock. If time moved first, the thread
        // would start its sleep from the later time and this tick would not come. A failed ASSERT
        // leaves only this helper, and the test itself goes on.
        ASSERT_TRUE(clock_->waitForSleeper(AllChatListViewController::kRefreshThreadName));
        clock_->advance(AllChatListViewController::kRefreshIntervalSeconds);
        ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return screen.finishedRefreshTicks() > before; }, 20,
                                                  pf::RunLoop::VirtualTime::hold));
        driver.settle();
    }
    // Ten seconds pass with no refresh thread to wake.
    void noTickFor(AllChatListViewController& screen) {
        // Checks the absence of a refresh in two ways: no thread of that name goes to sleep on the
        // clock, and after two full intervals the number of finished ticks is unchanged.
        const uint64_t before = screen.finishedRefreshTicks();
        EXPECT_FALSE(clock_->waitForSleeper(AllChatListViewController::kRefreshThreadName, 0.1));
        clock_->advance(2 * AllChatListViewController::kRefreshIntervalSeconds);
        driver.settle();
        EXPECT_EQ(screen.finishedRefreshTicks(), before);
    }
    static std::vector<std::string> texts(const AllChatListViewController& screen) {
        std::vector<std::string> out;
        for (const auto& row : screen.dataArray()) out.push_back(row->fileName.value_or("<none>"));
        return out;
    }
    // Counts since the recorder was last cleared, so a test that wants the requests of one step
    // clears it just before.
    size_t chatListings() const {
        const auto lines = targets();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("GET " + kRoomListing);
        }));
    }
    // Deletes the first row with that text directly in the storage, without telling the screen, so
    // the row stays listed until a refresh removes it. A row without a name never matches. A text
    // that is not listed fails the test and returns 0.
    int64_t deletePost(const AllChatListViewController& screen, const std::string& text) {
        for (const auto& row : screen.dataArray()) {
            if (row->fileName != text) continue;
            const std::string key = fileInformation::textOf(row->fileInfo->uk);
            return StorageServiceLogic::deleteFile(Path::urlPathFromPath(Path::pathFromUk(key)),
                                                   pf::StringMap{{"x-xqs-api-version", "2.1"}});
        }
        ADD_FAILURE() << text << " not listed";
        return 0;
    }
    // Posts the editor's refresh notification without opening an editor, so a test can repeat it
    // at an unchanged clock time.
    void postedNotification() {
        pf::NotificationCenter::defaultCenter().post(std::string(ChatEditViewController::kChatListRefreshNotification));
        driver.settle();
    }

    std::string month_;
};

TEST_F(LiveRoomTest, TickAsksForTheChangesSinceTheLastAnswerAndShowsThemOnTop) {
    // The first posts are dated a minute back, so they lie clearly before the access time of the
    // first answer. The base returns to the current time before the new post is written.
    postBaseMs -= 60'000;
    auto screen = openRoom(false);
    write("ann", "Mine");
    write("bob", "Agenda");
    screen->syncTable();
    ASSERT_EQ(texts(*screen).size(), 2u);
    const auto accessTime = hub->chatContentLastRequestTime.get();
    ASSERT_TRUE(accessTime);
    // Deleted after the first answer, so the removal is itself a change that the tick has to
    // bring.
    ASSERT_EQ(deletePost(*screen, "Mine"), ResultCode::kSuccess);
    postBaseMs = nowMs();
    write("bob", "Meeting moved to 3pm");
    // The table is scrolled down first, so the offset of 0 expected later can only come from the
    // refresh.
    screen->chatTableView()->setContentOffset({0, 40}, false);
    // Cleared so that the headers read below belong to the tick's request and not to the first
    // load.
    server->recorder().clear();

    tick(*screen);

    EXPECT_EQ(header(kRoomListing, "x-xqs-last-access-time"), *accessTime);
    EXPECT_EQ(header(kRoomListing, "x-xqs-api-version"), "2.1");
    // One tick brings both changes: the deleted "Mine" is gone and the new post stands above
    // "Agenda".
    EXPECT_EQ(texts(*screen), (std::vector<std::string>{"Meeting moved to 3pm", "Agenda"}));
    EXPECT_EQ(screen->chatTableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->chatTableView()->contentOffset().y, 0);
    EXPECT_EQ(alertText(), "(none)");
    // The answer's own access time is what the next tick sends.
    const auto next = hub->chatContentLastRequestTime.get();
    ASSERT_TRUE(next);
    EXPECT_NE(*next, *accessTime);
    tick(*screen);
    EXPECT_EQ(header(kRoomListing, "x-xqs-last-access-time"), *next);
    // The second tick has nothing new to report and must neither add the known rows again nor lose
    // them.
    EXPECT_EQ(texts(*screen).size(), 2u);
}

TEST_F(LiveRoomTest, RefreshAfterOnesOwnPostKeepsDeletedRowsAndDropsWhatIsListed) {
    auto screen = openRoom(false);
    write("ann", "Mine");
    write("bob", "Agenda");
    screen->syncTable();
    // The deletion happens behind the screen, so the next refresh gets a listing without "Mine"
    // while the list still shows it.
    ASSERT_EQ(deletePost(*screen, "Mine"), ResultCode::kSuccess);
    write("ann", "Sent now");

    postedNotification();
    EXPECT_EQ(texts(*screen), (std::vector<std::string>{"Sent now", "Agenda", "Mine"}))
        << "a deleted post stays until the timed refresh";
    // The clock has not moved: the same posts come again, with the same timestamps.
    postedNotification();
    // The second answer repeats posts that are already listed, and they must not be added twice.
    EXPECT_EQ(texts(*screen).size(), 3u);
    // The same post written again later is a new message.
    postBaseMs += 1;
    // Author and text equal those of a listed row and only the time differs, by one millisecond.
    // That is enough to make it another message.
    write("ann", "Sent now");
    postedNotification();
    EXPECT_EQ(texts(*screen), (std::vector<std::string>{"Sent now", "Sent now", "Agenda", "Mine"}));
}

// The room is never synced, so no access time exists. The tick still runs and is counted, but it
// sends no listing, and the post on the server stays unseen.
TEST_F(LiveRoomTest, NoRequestBeforeAnAccessTimeIsKnown) {
    ASSERT_FALSE(hub->chatContentLastRequestTime.get());
    auto screen = openRoom(false);
    write("bob", "Agenda");
    tick(*screen);
    EXPECT_EQ(chatListings(), 0u);
    EXPECT_TRUE(screen->dataArray().empty());
}

TEST_F(LiveRoomTest, SearchStopsTheRefreshAndCancelReloadsQuietlyAndRestartsIt) {
    auto screen = openRoom(false);
    write("bob", "Plan the launch");
    write("ann", "Lunch?");
    write("bob", "PLANNING notes");
    screen->syncTable();
    ASSERT_TRUE(screen->isRefreshRunning());

    screen->searchChatContent();
    const auto bar = screen->searchListBar();
    ASSERT_TRUE(bar);
    // The open search bar takes its height from the top of the table, and cancelling gives it
    // back.
    EXPECT_EQ(screen->chatTableView()->frame().origin.y, ChatSearchBar::kHeight);
    bar->setText("plan");
    screen->searchBarSearchButtonClicked(*bar);

    EXPECT_TRUE(screen->isSearchResultStatus());
    EXPECT_EQ(screen->searchKey(), "plan");
    auto hits = texts(*screen);
    // Sorted because only the set of hits matters here. "plan" must also find "PLANNING notes", so
    // the search ignores case.
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<std::string>{"PLANNING notes", "Plan the launch"}));
    EXPECT_TRUE(requested("GET /CHATSEARCH/Team/.CHAT.?filename=plan"));
    EXPECT_FALSE(screen->isRefreshRunning());
    noTickFor(*screen);

    // From here the listings count from zero: one for the reload on cancel, then a second one for
    // the tick.
    server->recorder().clear();
    screen->searchBarCancelButtonClicked(*bar);
    EXPECT_FALSE(screen->isSearchResultStatus());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(screen->chatTableView()->frame().origin.y, 0);
    EXPECT_EQ(texts(*screen).size(), 3u);
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_EQ(chatListings(), 1u);
    tick(*screen);
    EXPECT_EQ(chatListings(), 2u);
}

TEST_F(LiveRoomTest, FailedSearchAlertsAndLeavesTheListAndTheRefreshAsTheyWere) {
    struct Case {
        int status;
        std::string body;
        std::string alert;
    };
    // Two refusals that end in different alerts: an unknown code with 403 gives the general
    // network message, and InvalidArgument with 400 gives the bad request message.
    const std::vector<Case> cases = {
        {403, "<Error><Code>Strange</Code></Error>", "message_network_error_ex_css"},
        {400, "<Error><Code>InvalidArgument</Code></Error>", "message_error_bad_requst_400"},
    };
    auto screen = openRoom(false);
    write("bob", "Plan the launch");
    screen->syncTable();
    for (const auto& [status, body, alert] : cases) {
        answerWith("GET", "/CHATSEARCH/*", status, body, 1);
        screen->doSearchText("plan");
        // Nothing follows the separator, so the alert has a title and an empty message.
        EXPECT_EQ(alertText(), pf::localized(alert) + " / ") << status;
        EXPECT_FALSE(screen->isSearchResultStatus());
        EXPECT_EQ(texts(*screen), std::vector<std::string>{"Plan the launch"});
        EXPECT_TRUE(screen->isRefreshRunning());
    }
    // A finished tick proves that the thread still works, which the running flag alone would not
    // show.
    tick(*screen);
}

TEST_F(LiveRoomTest, LeavingStopsTheRefreshAndComingBackStartsIt) {
    // Loaded while the room is still empty, so that an access time is known. Without one the tick
    // after the return would send no request.
    auto screen = openRoom();
    write("bob", "Agenda");
    // Any screen on top of the room counts as leaving it, and a blank one is enough.
    navigation->pushViewController(std::make_shared<pf::ViewController>(), false);
    driver.settle();
    EXPECT_FALSE(screen->isRefreshRunning());
    noTickFor(*screen);
    EXPECT_TRUE(screen->dataArray().empty());

    (void)navigation->popViewControllerAnimated(false);
    driver.settle();
    tick(*screen);
    EXPECT_EQ(texts(*screen), std::vector<std::string>{"Agenda"});
}

TEST_F(LiveRoomTest, FormerMonthsDuringASearchReturnToTheMonth) {
    auto screen = openRoom(false);
    write("bob", "Plan the launch");
    write("ann", "Lunch?");
    screen->syncTable();
    screen->searchChatContent();
    screen->searchListBar()->setText("plan");
    screen->searchBarSearchButtonClicked(*screen->searchListBar());
    ASSERT_EQ(texts(*screen).size(), 1u);

    // This opens another screen over the room while the search result is still shown. Coming back
    // must drop the search and load the whole month again, so the list goes from one row to two.
    screen->getFormerChat();
    driver.settle();
    EXPECT_TRUE(screen->isNeedRefresh2());
    (void)navigation->popViewControllerAnimated(false);
    driver.settle();

    EXPECT_FALSE(screen->isSearchResultStatus());
    EXPECT_TRUE(screen->searchListBar()->isHidden());
    EXPECT_EQ(texts(*screen).size(), 2u);
    EXPECT_TRUE(screen->isRefreshRunning());
}

// For the thread sanitizer above all: each round a tick begins on the refresh thread and races
// a search start, a cancel or leaving the screen on the main thread.
TEST_F(LiveRoomTest, TicksRaceASearchStartACancelAndLeaving) {
    auto screen = openRoom(false);
    write("bob", "Plan the launch");
    write("ann", "Lunch?");
    screen->syncTable();
    screen->searchChatContent();
    const auto bar = screen->searchListBar();
    bar->setText("plan");
    for (int round = 0; round < 200; ++round) {
        // A new post every tenth round, at rounds 0 to 190, gives the ticks something to merge: 20
        // posts in all.
        if (round % 10 == 0) {
            postBaseMs = nowMs();
            write("bob", "Round " + std::to_string(round));
        }
        // The tick is woken but not awaited, unlike in tick(), so it is still under way when the
        // main thread acts below. If no sleeper shows up in time, the round goes on without a
        // tick.
        if (clock_->waitForSleeper(AllChatListViewController::kRefreshThreadName, 1)) {
            clock_->advance(AllChatListViewController::kRefreshIntervalSeconds);
        }
        switch (round % 3) {
            case 0:
                screen->searchBarSearchButtonClicked(*bar);
                ASSERT_FALSE(screen->isRefreshRunning());
                // Neither "Lunch?" nor the "Round" posts contain "plan", so a row from a late tick
                // that slipped into the search result would show here.
                ASSERT_EQ(texts(*screen), std::vector<std::string>{"Plan the launch"}) << round;
                screen->searchBarCancelButtonClicked(*bar);
                break;
            case 1:
                // In this round no search is active, so cancel has to cope with that and leave the
                // refresh running.
                screen->searchBarCancelButtonClicked(*bar);
                break;
            default:
                navigation->pushViewController(std::make_shared<pf::ViewController>(), false);
                driver.settle();
                ASSERT_FALSE(screen->isRefreshRunning());
                (void)navigation->popViewControllerAnimated(false);
                break;
        }
        driver.settle();
        // Whichever way the round went, the refresh must be running again, or the next round would
        // have no tick to race with.
        ASSERT_TRUE(screen->isRefreshRunning());
        // Each pair of rows is compared. A post merged once by a tick and once by a reload would
        // appear as two rows for the same message.
        const auto rows = screen->dataArray();
        for (size_t first = 0; first < rows.size(); ++first) {
            for (size_t second = first + 1; second < rows.size(); ++second) {
                ASSERT_FALSE(ChatRefreshMerge::sameMessage(*rows[first], *rows[second])) << round;
            }
        }
    }
    (void)navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    EXPECT_FALSE(screen->isRefreshRunning());
    // The two first posts and the 20 from the rounds, none lost and none doubled.
    EXPECT_EQ(texts(*screen).size(), 22u);
}

}  // namespace
}  // namespace qv::test
