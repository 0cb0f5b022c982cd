// The binder list and the binder picker against the emulator: the orders and the header, the
// case-sensitive searches, rename and delete, a row opening the binder's memos, the picker's
// checks and its new binder, and a list popped while it lists.
#include "MemoTestSupport.h"

#include "memo/BinderDefaulteHeader.h"
#include "memo/BinderMemoListViewController.h"
#include "memo/BinderViewController.h"
#include "memo/MemoNameField.h"
#include "memo/SelectBinderViewController.h"

#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "config/ConfigInfo.h"
#include "support/HeldAnswers.h"
#include "platform/ui/Label.h"
#include "platform/ui/Button.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Drives the binder list and the binder picker against the emulator, partly by taps and partly by
// calling their delegate methods directly. Both fixtures create binders with fixed times before
// the screen is pushed, because the order of the rows and the header depend on those times. The
// list loads in the background, so its tests wait until no refresh is pending and no overlay is
// shown before they read the rows. What the screens choose ends up in the hub's current binder
// name, which most tests check along with the requests sent.
constexpr int64_t kDay = 86'400'000;
// A fixed time in milliseconds. The binders are set whole days apart from it, so their order by
// time does not depend on how fast the test creates them.
constexpr int64_t kBase = 1'780'000'000'000;

class BinderListTest : public test::MemoTest {
protected:
    void SetUp() override {
        MemoTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the binders would be created on a fixture that is not ready.
        if (HasFatalFailure()) return;
        // The times run Alpha, gamma, beta from oldest to newest, which differs from both name
        // orders, so each sort gives its own result.
        binderAt("beta", kBase + 2 * kDay);
        binderAt("Alpha", kBase);
        binderAt("gamma", kBase + kDay);
    }
    void TearDown() override {
        // Drops the fixture's reference to the screen before the base class takes its own things
        // down.
        list.reset();
        MemoTest::TearDown();
    }
    void open() {
        list = std::make_shared<BinderViewController>();
        navigation->pushViewController(list, false);
        // An ASSERT here leaves only open(), not the calling test, so a test goes on after a
        // failed listing with the failure recorded.
        ASSERT_TRUE(listed());
    }
    [[nodiscard]] bool listed() {
        // Both conditions count: the refresh has to be finished and its overlay gone before rows
        // and header are read.
        return waitFor([this] { return list->pendingRefreshes() == 0 && overlayCount() == 0; });
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (const auto& row : list->dataArray()) names.push_back(fileInformation::textOf(row->displayName));
        return names;
    }
    std::string header() const { return list->headerView()->binderDefaultTitle()->text(); }
    void search(const std::string& text) {
        // Opens the search, fills the bar and then calls the search button's handler directly, in
        // the order a user would cause them.
        list->searchBinder();
        list->searchBar()->setText(text);
        list->searchBarSearchButtonClicked(*list->searchBar());
        driver.settle();
    }

    std::shared_ptr<BinderViewController> list;
};

struct SortCase {
    int64_t sortType;
    std::vector<std::string> rows;
};

void PrintTo(const SortCase& c, std::ostream* out) { *out << "sort type " << c.sortType; }

// WithParamInterface adds the parameter to the existing fixture, so plain TEST_F tests can go on
// using BinderListTest.
class BinderSortTest : public BinderListTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(BinderSortTest, RowsFollowTheSortTypeAndTheHeaderNamesTheNewest) {
    hub->binderSortType = GetParam().sortType;
    open();
    EXPECT_EQ(rows(), GetParam().rows);
    // The header and the current binder follow the newest binder, not the first row: with sort
    // type 0 the first row is "Alpha".
    EXPECT_EQ(header(), "beta");
    EXPECT_EQ(hub->currentBinderName, "beta");
    EXPECT_EQ(memoRequests(), std::vector<std::string>{"GET /MEMOCAT/.MEMO."});
}

// Type 0 is ascending by name, 1 is descending, and 7 is newest first: beta at two days, gamma at
// one, Alpha at none.
INSTANTIATE_TEST_SUITE_P(Sorts, BinderSortTest,
                         ::testing::Values(SortCase{0, {"Alpha", "beta", "gamma"}}, SortCase{1, {"gamma", "beta", "Alpha"}},
                                           SortCase{7, {"beta", "gamma", "Alpha"}}),
                         [](const ::testing::TestParamInfo<SortCase>& named) {
                             return "Type" + std::to_string(named.param.sortType);
                         });

TEST_F(BinderListTest, NoBindersLeaveTheDefaultHeaderAndNoCurrentBinder) {
    for (const auto& name : {"beta", "Alpha", "gamma"}) {
        // Removes the folders in the emulator's store directly, before the screen exists, so the
        // list starts with an empty area.
        server->store().remove(server->store().child(memoFolder("").id, name)->id);
    }
    // A leftover name, so that the check below shows the listing clears it and does not merely
    // leave it unset.
    hub->currentBinderName = "stale";
    open();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(header(), "word_default_binder");
    EXPECT_FALSE(hub->currentBinderName);
    snapshot("binder-list-empty");
}

TEST_F(BinderListTest, SearchIsCaseSensitiveAndCancelListsAgain) {
    open();
    snapshot("binder-list");
    search("a");
    // "Alpha" matches through its last letter, so all three rows stay, in their newest-first
    // order.
    EXPECT_EQ(rows(), (std::vector<std::string>{"beta", "gamma", "Alpha"})) << "the small letter only";
    search("ALPHA");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(hub->currentBinderName, "beta") << "no hits leave the current binder";
    server->recorder().clear();
    list->searchBarCancelButtonClicked(*list->searchBar());
    ASSERT_TRUE(listed());
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(memoRequests(), std::vector<std::string>{"GET /MEMOCAT/.MEMO."});
}

TEST_F(BinderListTest, RenameChecksTheNameAndCancelClearsTheMark) {
    open();
    const auto rowButton = std::make_shared<pf::Button>();
    // The tag is the row index, and the rows are newest first, so 1 is the binder in the middle.
    rowButton->setTag(1);  // "gamma"
    list->optionClick(*rowButton);
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("menu_file_rename")) << driver.lastError();
    driver.settle();
    EXPECT_TRUE(record->isShowRenameDialog.load());
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    driver.settle();
    EXPECT_FALSE(record->isShowRenameDialog.load());

    server->recorder().clear();
    // The trailing dot is what gets this name refused.
    const pf::StringMap dotted{{"TEXTFIELD_RENAME", "trips."}};
    list->alertViewTag(BinderViewController::kRenameTag, 0, &dotted);
    EXPECT_NE(alertText(), "(none)");
    EXPECT_TRUE(memoRequests().empty()) << "a refused name sends nothing";

    const pf::StringMap good{{"TEXTFIELD_RENAME", "Trips"}};
    // Passes in the dialog's answer without opening it again. The row chosen by optionClick is
    // still remembered after the cancel, so "gamma" is the binder renamed.
    list->alertViewTag(BinderViewController::kRenameTag, 0, &good);
    ASSERT_TRUE(listed());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Trips", "beta", "Alpha"})) << "renamed just now: the newest";
    EXPECT_EQ(hub->currentBinderName, "Trips");
}

TEST_F(BinderListTest, DeleteWalksTheBinderAndListsAgain) {
    // Gives the binder a month folder and a memo, so the delete has levels to walk through.
    memo("gamma", kMonth, "note");
    open();
    const auto rowButton = std::make_shared<pf::Button>();
    rowButton->setTag(1);
    list->optionClick(*rowButton);
    driver.settle();
    // Two steps: the menu entry only asks for confirmation, and the delete starts with alert_ok.
    ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    ASSERT_TRUE(listed());
    EXPECT_EQ(rows(), (std::vector<std::string>{"beta", "Alpha"}));
    EXPECT_EQ(namesIn(""), (std::vector<std::string>{"Alpha", "beta"}));
}

TEST_F(BinderListTest, ARowOpensTheBindersMemosOfThisMonth) {
    memo("Alpha", kMonth, "Shopping\nmilk");
    open();
    // Row 2 is "Alpha", the oldest. The header has made "beta" current, so the check below shows
    // that the tap changes it.
    ASSERT_TRUE(driver.tapRow(list->tableView(), pf::IndexPath{0, 2})) << driver.lastError();
    const auto memos = std::dynamic_pointer_cast<BinderMemoListViewController>(navigation->topViewController());
    ASSERT_TRUE(memos);
    ASSERT_TRUE(waitFor([&] { return memos->pendingRequests() == 0 && overlayCount() == 0; }));
    EXPECT_EQ(hub->currentBinderName, "Alpha");
    EXPECT_EQ(memos->homeDirPath(), "/MEMOCAT/.MEMO./Alpha/2026/01");
    ASSERT_EQ(memos->dataArray().size(), 1u);
    EXPECT_EQ(MemoListViewController::titleOf(*memos->dataArray().front()), "Shopping\nmilk");
}

TEST_F(BinderListTest, AListPoppedWhileListingDropsTheAnswer) {
    // Does not use open(), which would wait for the listing to end, while this test needs the pop
    // to happen during it.
    list = std::make_shared<BinderViewController>();
    navigation->pushViewController(list, false);
    std::weak_ptr<BinderViewController> weak = list;
    navigation->popViewControllerAnimated(false);
    list.reset();
    // With the navigation's and the fixture's references gone, only the running listing could
    // still hold the screen. Once it ends the screen must be freed and its overlay removed.
    ASSERT_TRUE(waitFor([&] { return weak.expired() && overlayCount() == 0; }));
}

// The cancel while the listing's answer is held: no binders, as after any failed listing (the
// header falls back to the default binder), nothing said and nothing more asked.
TEST_F(BinderListTest, ACancelledListingShowsNoBindersAndAsksNoMore) {
    open();
    ASSERT_EQ(rows().size(), 3u);
    // Set up after open(), so the first listing is answered normally and the rows have something
    // to lose.
    qvtest::HeldAnswers answers(*server);
    answers.hold("GET", "/MEMOCAT/.MEMO.");
    server->recorder().clear();
    list->refreshDataBackGroud();
    ASSERT_TRUE(answers.held());
    RequestWait::setCancelPressed(true);
    ASSERT_TRUE(listed());
    // The flag is set through a static call and belongs to no single screen, so the cancelled wait
    // has to lower it again.
    EXPECT_FALSE(RequestWait::cancelPressed());
    EXPECT_TRUE(memoRequests().empty()) << "the listing's answer is still held";
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(header(), "word_default_binder");
    EXPECT_FALSE(hub->currentBinderName);
    EXPECT_EQ(driver.visibleAlert(), nullptr);
}

class BinderPickerTest : public test::MemoTest {
protected:
    void SetUp() override {
        MemoTest::SetUp();
        if (HasFatalFailure()) return;
        // The two names differ in the case of their first letter, which lets the search test tell
        // "Work" from "work".
        binderAt("work", kBase + 2 * kDay);
        binderAt("Work 2024", kBase + kDay);
        // Set before the picker is built, since its header button shows the current binder.
        hub->currentBinderName = "work";
        picker = std::make_shared<SelectBinderViewController>();
        navigation->pushViewController(picker, false);
        driver.settle();
    }
    void TearDown() override {
        picker.reset();
        MemoTest::TearDown();
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (const auto& row : picker->tableSource()) names.push_back(fileInformation::textOf(row->displayName));
        return names;
    }
    std::shared_ptr<SelectBinderViewController> picker;
};

TEST_F(BinderPickerTest, PickingChecksTheRowAndSearchIsCaseSensitive) {
    EXPECT_EQ(rows(), (std::vector<std::string>{"work", "Work 2024"})) << "newest first";
    EXPECT_EQ(picker->headerView()->binderDefaultBtn()->currentTitle(), "work");
    ASSERT_TRUE(driver.tapRow(picker->myTableView(), pf::IndexPath{0, 1}));
    driver.settle();
    EXPECT_EQ(hub->currentBinderName, "Work 2024");
    EXPECT_EQ(picker->currentSelectedBinder(), "Work 2024");
    const auto checked = picker->myTableView()->cellForRowAtIndexPath(pf::IndexPath{0, 1});
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->accessoryType(), pf::TableViewCellAccessoryType::Checkmark);

    picker->searchBinderOfMemo();
    picker->searchBar()->setText("Work");
    picker->searchBarSearchButtonClicked(*picker->searchBar());
    // A search that ignored case would return both rows.
    EXPECT_EQ(rows(), std::vector<std::string>{"Work 2024"});
    server->recorder().clear();
    picker->searchBarCancelButtonClicked(*picker->searchBar());
    // Rows and request are read with no wait in between, so the picker must have finished listing
    // when the cancel returns.
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(memoRequests(), std::vector<std::string>{"GET /MEMOCAT/.MEMO."});
}

TEST_F(BinderPickerTest, NewBindersAreCheckedBeforeAnyRequest) {
    auto field = std::make_shared<pf::TextField>();
    // The tag marks the field as the name field, whose length the picker limits.
    field->setTag(MemoNameField::kNameFieldTag);
    field->setText(std::string(199, 'n'));
    // The name may have 200 characters: 199 plus one is accepted, and 199 plus two makes 201 and
    // is refused without trimming the insertion to fit.
    EXPECT_TRUE(picker->shouldChangeCharactersInRange(*field, {199, 0}, "x"));
    EXPECT_FALSE(picker->shouldChangeCharactersInRange(*field, {199, 0}, "xy")) << "refused whole";
    EXPECT_EQ(field->text(), std::string(199, 'n'));

    server->recorder().clear();
    const pf::StringMap taken{{"TEXTFIELD_MKDIR", "work"}};
    // The name is found among the binders already listed, so the refusal needs no request.
    picker->alertViewTag(SelectBinderViewController::kNewBinderTag, 0, &taken);
    EXPECT_EQ(alertText(), "title_error / binder_same_name_error");
    EXPECT_TRUE(memoRequests().empty());

    const pf::StringMap fresh{{"TEXTFIELD_MKDIR", "Trips"}};
    picker->alertViewTag(SelectBinderViewController::kNewBinderTag, 0, &fresh);
    driver.settle();
    EXPECT_EQ(hub->currentBinderName, "Trips");
    EXPECT_EQ(picker->headerView()->binderDefaultBtn()->currentTitle(), "Trips");
    EXPECT_FALSE(picker->currentSelectedBinder()) << "no row is checked for it";
    // The new binder is the newest, so it heads the rows.
    EXPECT_EQ(rows().front(), "Trips");
}

}  // namespace
}  // namespace qv
