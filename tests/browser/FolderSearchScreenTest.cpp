// The search of the file-area screen: the kind sheet of the share area, the bar, the hits on a
// screen of their own (pushed once, replaced in place by a second search), and the bar closing
// when the network goes.
#include "FolderScreenTestSupport.h"

#include "browser/FolderScreenSearch.h"
#include "browser/FolderSearchBar.h"
#include "browser/QVFolderListCell.h"
#include "browser/SearchViewController.h"
#include "platform/ui/TextField.h"

namespace qv::test {
namespace {

// The tree is made for the keyword "plan": it matches the folder plans, plan-a.txt inside it and
// plan-b.txt beside it, but not other.txt.
class FolderSearchScreen : public FolderScreenTest {
protected:
    void SetUp() override {
        FolderScreenTest::SetUp();
        // Only these two texts get real formats, so the counts in the titles can be read. The
        // other texts appear as their bare keys.
        pf::Localization::setTable({{"custom_search_result", "%d hits"}, {"custom_how_much", " (%d)"}});
        const auto docs = folder("", "Docs");
        const auto plans = folder(docs.id, "plans");
        file(plans.id, "plan-a.txt");
        file(docs.id, "plan-b.txt");
        file(docs.id, "other.txt");
        screen = push();
        tapRow("folder_name_myfolder2");
        tapRow("Docs");
    }

    // The item is picked from the menu that the right button opens. In the share area
    // "word_search" leads to a further sheet, which the caller has to answer.
    void chooseFromMenu(const std::string& item) {
        ASSERT_TRUE(driver.tap(screen->rightButton())) << driver.lastError();
        driver.settle();
        ASSERT_TRUE(driver.tapAlertAction(item)) << driver.lastError();
        driver.settle();
    }
    bool barShown() { return screen->folderSearch().searchBarShown(); }
    // Goes through the search bar, so a test opens the bar before it calls this.
    pf::TextField& field() { return *screen->folderSearch().bar()->searchTextField(); }
    // Counts the searches by name only: the share area's "/SHARESEARCH" does not contain "/SEARCH"
    // with its slash.
    size_t searches() const {
        size_t count = 0;
        for (const auto& line : targets()) count += line.find("/SEARCH") != std::string::npos ? 1 : 0;
        return count;
    }
    // Expects an open bar, where search() sends the field's text. With the bar closed the same
    // call opens it.
    void searchFor(const std::string& keyword) {
        field().setText(keyword);
        screen->search();
        driver.settle();
    }

    std::shared_ptr<ShareViewController> screen;
};

// Follows one result screen through three states: the hits, a folder opened from them and the hits
// of a second search. The title gives the count only while hits are shown.
TEST_F(FolderSearchScreen, HitsArePushedOnceAndASecondSearchReplacesThemInPlace) {
    chooseFromMenu("word_search");
    ASSERT_TRUE(barShown()) << "My Folder searches by name without asking";
    EXPECT_EQ(field().placeholder(), "word_file_name_search");
    searchFor("plan");
    const auto result = std::dynamic_pointer_cast<SearchViewController>(navigation->topViewController());
    ASSERT_TRUE(result);
    // The search goes below Docs into plans, and the folder comes before the files.
    const std::vector<std::string> hits = {"plans", "plan-a.txt", "plan-b.txt"};
    EXPECT_EQ(names(*result), hits) << "hits below the folder searched, without a parent row, sorted";
    EXPECT_EQ(result->title(), "3 hits");
    EXPECT_FALSE(barShown());
    EXPECT_TRUE(field().text().empty());

    tapRow("plans");
    EXPECT_EQ(names(*result), (std::vector<std::string>{"folder_name_frontfolder", "plan-a.txt"}));
    EXPECT_EQ(result->title(), "title_search_result");
    // The hits are kept by the screen, so coming back to them must not send the search again.
    const size_t before = requestCount();
    tapRow("folder_name_frontfolder");
    EXPECT_EQ(names(*result), hits) << "the parent row shows the hits again";
    EXPECT_EQ(requestCount(), before);
    EXPECT_EQ(result->title(), "3 hits");

    // Searches from the result screen directly. The menu that would choose the kind of search is
    // passed by, so the flag for searching by file name is set here.
    result->loadViewIfNeeded();
    result->folderSearch().searchByFileName = true;
    result->doSearch("other", true);
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), result) << "no second screen";
    EXPECT_EQ(names(*result), std::vector<std::string>{"other.txt"});
    EXPECT_EQ(result->searchedKeyword, "other");
    EXPECT_EQ(result->title(), "1 hits");

    tapLeftButton(*result);
    ASSERT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(names(*screen).front(), "folder_name_frontfolder") << "the searched list stays";
    // The screen is in Docs, two levels down, where the left button would otherwise climb to the
    // root list.
    tapLeftButton(*screen);
    EXPECT_EQ(navigation->topViewController(), home) << "after a search the left button pops";
}

TEST_F(FolderSearchScreen, EachHitNamesItsFolderRelativeToTheFolderSearched) {
    chooseFromMenu("word_search");
    searchFor("plan");
    const auto result = std::dynamic_pointer_cast<SearchViewController>(navigation->topViewController());
    ASSERT_TRUE(result);
    std::vector<std::string> places;
    // The cells are asked from the screen row by row, so each hit is checked whether or not it is
    // on display.
    for (size_t row = 0; row < result->dataArray.size(); ++row) {
        const auto cell = result->cellForRowAtIndexPath(*result->tableView(), pf::IndexPath::forRow(static_cast<int64_t>(row), 0));
        const auto* hit = dynamic_cast<QVFolderListCell*>(cell.get());
        // Both the cell's type and its path label are checked before they are used, since a cell
        // can come without one.
        ASSERT_TRUE(hit && hit->searchPathLabel()) << row;
        places.push_back(hit->labName()->text() + " in " + hit->searchPathLabel()->text());
    }
    // "./" stands for Docs itself, the folder searched; a hit deeper down names the way from
    // there.
    EXPECT_EQ(places, (std::vector<std::string>{"plans in ./", "plan-a.txt in plans/", "plan-b.txt in ./"}));
}

// The count comes from this screen's own rows, not from the hits: Docs shows the parent row, plans
// and two files, so the title ends in (4) although the search found three.
TEST_F(FolderSearchScreen, BackAtTheFolderPathSearchedTheTitleCountsTheRowsLeftShown) {
    chooseFromMenu("word_search");
    searchFor("plan");
    ASSERT_NE(navigation->topViewController(), screen);
    // The path and the row count are noted before the path is changed, as the values to return to
    // and compare with.
    const std::string searchedPath = screen->originalRequestFolderPath;
    const size_t shownWhenSearched = screen->dataArray.size();

    screen->setRequestFolderPath("/FOLDER/Memo/2026/12/15");
    EXPECT_EQ(screen->title(), "title_search_result");
    screen->setRequestFolderPath(searchedPath);
    EXPECT_EQ(screen->title(), "title_search_result (" + std::to_string(shownWhenSearched) + ")");
}

TEST_F(FolderSearchScreen, AnEmptyFieldClosesTheBarAndNoHitsKeepItOpen) {
    chooseFromMenu("word_search");
    const size_t before = searches();
    searchFor("");
    EXPECT_FALSE(barShown());
    EXPECT_EQ(searches(), before) << "nothing is sent";

    // The empty search closed the bar, so this call opens it again and the one inside searchFor()
    // sends the keyword.
    screen->search();
    searchFor("nothing-like-this");
    EXPECT_EQ(qvtest::visibleAlertTitle(driver), "message_search_result_not_one");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    // Without hits no result screen is pushed. The bar stays with an emptied field for another
    // try, yet the screen already counts as viewing a search result.
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(field().text().empty());
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(screen->viewingSearchResult);
}

TEST_F(FolderSearchScreen, TheShareAreaAsksForTheKindAndCancellingLeavesTheBarClosed) {
    // From Docs the left button leads to the root list, where the share area can be chosen.
    tapLeftButton(*screen);
    tapRow("folder_name_sharefolder2");
    tapRow("Team");
    chooseFromMenu("word_search");
    const auto sheet = driver.visibleAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "word_search");
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    driver.settle();
    EXPECT_FALSE(barShown());

    chooseFromMenu("word_search");
    ASSERT_TRUE(driver.tapAlertAction("word_file_owner"));
    driver.settle();
    EXPECT_TRUE(barShown());
    EXPECT_EQ(field().placeholder(), "word_owner_search");
    searchFor("ben");
    // Compares only the start of the request, so further parameters may follow the owner's name.
    EXPECT_EQ(targets().back().rfind("GET /SHARESEARCH/Team?authname=ben", 0), 0u) << targets().back();
}

// The lost network alone is not what the test relies on: the refresh that follows notices it,
// closes the bar within the call and leaves searching disabled.
TEST_F(FolderSearchScreen, LosingTheNetworkClosesTheBarAtTheNextLayout) {
    chooseFromMenu("word_search");
    ASSERT_TRUE(barShown());
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    screen->refreshLayoutAndData();
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(screen->searchEnabled());
}

}  // namespace
}  // namespace qv::test
