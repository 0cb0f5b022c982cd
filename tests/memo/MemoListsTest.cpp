// The memo lists of a binder against the emulator: this month's rows and titles, the memo
// search (case-insensitive, the server's hits narrowed), the year and month lists, a month's
// list, and a search racing a delete.
#include "MemoTestSupport.h"

#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "memo/BinderMemoListViewController.h"
#include "memo/FormerMemoViewController.h"
#include "memo/MonthMemoListViewController.h"
#include "memo/YearMemoViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "support/HeldAnswers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qv {
namespace {

// Runs the binder's memo list, and the year and month lists behind it, against the in-process
// server with "Trips" as the current binder. Tests store memos first and then call open(), which
// pushes the list and waits for its first answer. After each listing, search or delete they wait
// until no request is pending and no overlay is up, then compare the rows with the recorded
// requests or the stored names. The cancel and race tests step outside this pattern, acting while
// an answer is still outstanding.
class MemoListsTest : public test::MemoTest {
protected:
    void SetUp() override {
        MemoTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it is checked
        // here before the hub is used.
        if (HasFatalFailure()) return;
        // Set after the base set-up, which clears the binder name, and before open(), whose
        // listing needs it.
        hub->currentBinderName = "Trips";
    }
    void TearDown() override {
        memos.reset();
        MemoTest::TearDown();
    }
    void open() {
        memos = std::make_shared<BinderMemoListViewController>();
        navigation->pushViewController(memos, false);
        ASSERT_TRUE(answered());
    }
    // Both conditions count: the list may have no request left while the overlay is still closing.
    [[nodiscard]] bool answered() {
        return waitFor([this] { return memos->pendingRequests() == 0 && overlayCount() == 0; });
    }
    static std::vector<std::string> titles(const MemoListViewController& list) {
        std::vector<std::string> shown;
        for (const auto& memo : list.dataArray()) shown.push_back(MemoListViewController::titleOf(*memo));
        return shown;
    }
    void search(const std::string& text) {
        memos->memoSearch();
        memos->searchBar()->setText(text);
        memos->searchBarSearchButtonClicked(*memos->searchBar());
        ASSERT_TRUE(answered());
    }
    // Rows are asked of the data source directly, so those outside the visible area are included.
    std::vector<std::string> rowTexts(FormerMemoViewController& list) {
        std::vector<std::string> texts;
        auto& table = *list.myTableView();
        for (int64_t row = 0; row < list.numberOfRowsInSection(table, 0); ++row) {
            texts.push_back(list.cellForRowAtIndexPath(table, pf::IndexPath{0, row})->textLabel()->text());
        }
        return texts;
    }

    std::shared_ptr<BinderMemoListViewController> memos;
};

TEST_F(MemoListsTest, ThisMonthsMemosShowTheirTitlesAndTheSearchIgnoresCase) {
    memo("Trips", kMonth, "rome\nsocks");
    memo("Trips", kMonth, "Berlin trip", "memFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    // Last month's memo must be missing from the listing but found by the search, which covers the
    // whole binder.
    memo("Trips", "2025/12", "ROME in winter", "memEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE");
    // "%ZZ" is no valid escape, so this title has to come through undecoded.
    memo("Trips", kMonth, "only %ZZ broken", "memDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD");
    open();
    snapshot("binder-memos");
    auto shown = titles(*memos);
    // Sorted because the list's own order is not under test; capitals sort before small letters.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Berlin trip", "only %ZZ broken", "rome\nsocks"}));
    for (const auto& memo : memos->dataArray()) {
        EXPECT_TRUE(memo->isBinder);
        EXPECT_EQ(memo->fileExt, 5);
    }

    server->recorder().clear();
    search("ROME");
    EXPECT_EQ(memoRequests(), std::vector<std::string>{"GET /MEMOSEARCH/.MEMO./Trips?filename=ROME"});
    shown = titles(*memos);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"ROME in winter", "rome\nsocks"})) << "the whole binder, any case";
    EXPECT_TRUE(memos->isSearchResultStatus());

    search("trip");
    // The binder's name contains the word too, yet only the memo with it in its text is listed.
    EXPECT_EQ(titles(*memos), std::vector<std::string>{"Berlin trip"});
    server->recorder().clear();
    memos->viewDidAppear(false);
    ASSERT_TRUE(answered());
    EXPECT_EQ(memoRequests(), std::vector<std::string>{"GET /MEMOSEARCH/.MEMO./Trips?filename=trip"})
        << "the search runs again on the next appearance";
}

// The cancel while an answer is held: a cancelled listing shows no memos, a cancelled search
// leaves the rows and the search state as they were; nothing is said and nothing more asked.
TEST_F(MemoListsTest, ACancelledListingOrSearchAsksNoMoreAndSaysNothing) {
    memo("Trips", kMonth, "rome\nsocks");
    open();
    // One row to begin with, so that the empty list further down is the cancel's doing.
    ASSERT_EQ(titles(*memos).size(), 1u);
    qvtest::HeldAnswers answers(*server);
    answers.hold("GET", "/MEMOCAT/*");
    server->recorder().clear();
    memos->refreshDataBackGroud();
    // The cancel must come while the request is under way, hence the wait for the held answer.
    ASSERT_TRUE(answers.held(1));
    RequestWait::setCancelPressed(true);
    ASSERT_TRUE(answered());
    // The press is used up by the wait it ended; left set, it would cancel the next request as
    // well.
    EXPECT_FALSE(RequestWait::cancelPressed());
    EXPECT_TRUE(memoRequests().empty()) << "the listing's answer is still held";
    EXPECT_TRUE(titles(*memos).empty());
    EXPECT_EQ(driver.visibleAlert(), nullptr);

    // The hold caught a single answer, so this second listing gets through and brings the row
    // back.
    memos->refreshDataBackGroud();
    ASSERT_TRUE(answered());
    ASSERT_EQ(titles(*memos).size(), 1u);
    answers.hold("GET", "/MEMOSEARCH/*");
    server->recorder().clear();
    // The steps of search() are written out because that helper waits for the answer, which is
    // held here.
    memos->memoSearch();
    memos->searchBar()->setText("rome");
    memos->searchBarSearchButtonClicked(*memos->searchBar());
    ASSERT_TRUE(answers.held(2));  // the listing's answer too, still held
    RequestWait::setCancelPressed(true);
    ASSERT_TRUE(answered());
    EXPECT_FALSE(RequestWait::cancelPressed());
    EXPECT_TRUE(memoRequests().empty()) << "the search's answer is still held";
    EXPECT_EQ(titles(*memos), std::vector<std::string>{"rome\nsocks"});
    EXPECT_FALSE(memos->isSearchResultStatus());
    EXPECT_EQ(driver.visibleAlert(), nullptr);
}

TEST_F(MemoListsTest, FormerMonthsEndTheSearchAndListYearsAndMonths) {
    memo("Trips", "2024/07", "july");
    memo("Trips", "2024/12", "december");
    memo("Trips", kMonth, "now");
    // A folder for month 13, with no memo in it, to see how the year's list treats a number that
    // is no month.
    memoFolder("Trips/2024/13");
    open();
    // Puts the list into its search state, so that its end can be seen on the way back.
    search("now");
    ASSERT_TRUE(driver.tap("get_former_memo")) << driver.lastError();
    driver.settle();
    const auto years = std::dynamic_pointer_cast<FormerMemoViewController>(navigation->topViewController());
    ASSERT_TRUE(years);
    // Text keys are shown as themselves, so both years read alike; displayName tells them apart.
    EXPECT_EQ(rowTexts(*years), (std::vector<std::string>{"year_jp", "year_jp"}));
    EXPECT_EQ(fileInformation::textOf(years->tableSource().front()->displayName), "2026") << "newest first";
    snapshot("binder-years");

    ASSERT_TRUE(driver.tapRow(years->myTableView(), pf::IndexPath{0, 1}));
    driver.settle();
    const auto months = std::dynamic_pointer_cast<YearMemoViewController>(navigation->topViewController());
    ASSERT_TRUE(months);
    EXPECT_EQ(months->selectYear, "/FOLDER/.MEMO./Trips/2024");
    // The months run downwards, 13, 12 and 07, so row 2 below is July.
    EXPECT_EQ(rowTexts(*months), (std::vector<std::string>{"", "december", "july"})) << "an impossible month is empty";

    ASSERT_TRUE(driver.tapRow(months->myTableView(), pf::IndexPath{0, 2}));
    const auto month = std::dynamic_pointer_cast<MonthMemoListViewController>(navigation->topViewController());
    ASSERT_TRUE(month);
    // answered() watches the binder's list, so the wait for this other list is spelled out.
    ASSERT_TRUE(waitFor([&] { return month->pendingRequests() == 0 && overlayCount() == 0; }));
    EXPECT_EQ(month->homeDirPath(), "/MEMOCAT/.MEMO./Trips/2024/07");
    EXPECT_EQ(titles(*month), std::vector<std::string>{"july"});
    EXPECT_FALSE(month->tableView()->tableFooterView());

    navigation->popToViewController(memos, false);
    ASSERT_TRUE(answered());
    // The search and the month's listing would both show "now"; only this state tells which one
    // ran.
    EXPECT_FALSE(memos->isSearchResultStatus()) << "coming back from the former months ends the search";
    EXPECT_EQ(titles(*memos), std::vector<std::string>{"now"});
}

TEST_F(MemoListsTest, DeletingAMemoListsTheMonthAgain) {
    memo("Trips", kMonth, "first");
    open();
    const auto rowButton = std::make_shared<pf::Button>();
    // The tag carries the row of the button, here the only memo.
    rowButton->setTag(0);
    memos->optionClick(*rowButton);
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
    // The menu's choice opens a second alert for the confirmation, which has to be up before it
    // can be tapped.
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    ASSERT_TRUE(answered());
    EXPECT_TRUE(titles(*memos).empty());
    EXPECT_TRUE(namesIn(std::string("Trips/") + kMonth).empty());
}

TEST_F(MemoListsTest, ASearchRacingADeleteLeavesConsistentRows) {
    for (int index = 0; index < 12; ++index) {
        // Two digits after thirty letters keep each marker at 32 characters after "mem": 7 gives
        // "07", 11 gives "11".
        memo("Trips", kMonth, "note " + std::to_string(index), "mem" + std::string(30, 'A') + (index < 10 ? "0" : "") +
                                                                std::to_string(index));
    }
    open();
    for (int round = 0; round < 4; ++round) {
        // The search is not awaited, so the delete below starts while its answer is outstanding.
        memos->doSearchText("note");
        // The rows may still be those from before the last delete, so the chosen memo may already
        // be gone; an empty list gives null.
        memos->setCurrentFile(memos->dataArray().empty() ? nullptr : memos->dataArray().front());
        memos->alertViewTag(MemoListViewController::kDeleteTag, 0);
        ASSERT_TRUE(answered());
        (void)alertText();
    }
    // A search answered before a delete may still show the memo just deleted: each round
    // deletes at most one memo, and the rows hold no memo twice.
    const size_t left = namesIn(std::string("Trips/") + kMonth).size();
    // Four rounds with at most one delete each leave 12 - 4 = 8 or more; fewer than 12 shows that
    // at least one delete got through.
    EXPECT_GE(left, 8u);
    EXPECT_LT(left, 12u);
    std::set<std::string> keys;
    // insert() reports false for a key already in the set, which is how a doubled row is caught.
    for (const auto& row : memos->dataArray()) EXPECT_TRUE(keys.insert(fileInformation::textOf(row->uk)).second);
}

}  // namespace
}  // namespace qv
