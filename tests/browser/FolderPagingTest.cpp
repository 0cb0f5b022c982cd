// Paging of the folder lists: 24 rows a page with tabs below the table from 25 rows on, the
// page kept in range when the list shrinks, the upload-queue view on one page, and a table row
// past the end of the list.
#include "FolderScreenTestSupport.h"

#include "browser/ReservedFolderRows.h"
#include "platform/ui/TableViewCell.h"

namespace qv::test {
namespace {

// Makes rows without the server. Names count from zero, so a name gives its index in the list:
// with 24 rows a page, "f48" is the first row of the third page.
DirectoryBaseViewController::Rows filesNamed(size_t count) {
    DirectoryBaseViewController::Rows rows;
    for (size_t index = 0; index < count; ++index) {
        auto row = std::make_shared<fileInformation>();
        row->displayName = "f" + std::to_string(index);
        row->uk = "/FILE/f" + std::to_string(index);
        rows.push_back(row);
    }
    return rows;
}

class FolderPaging : public FolderScreenTest {
protected:
    // Swaps the rows behind the screen's back and then refreshes, which is what works out the
    // tabs, the table's height and the current page again.
    void show(DirectoryBaseViewController& screen, size_t rows) {
        screen.dataArray = filesNamed(rows);
        screen.refreshLayoutAndData();
        driver.settle();
    }
    // Counts the rows of the page in currPage, not of the whole list.
    int64_t rowsShown(DirectoryBaseViewController& screen) {
        return screen.numberOfRowsInSection(*screen.tableView(), 0);
    }
};

TEST_F(FolderPaging, TabsFrom25Rows) {
    const auto screen = push();
    // Taken before any tabs exist, as the height the paged layouts are measured against.
    const double fullHeight = screen->tableView()->frame().size.height;
    struct Case {
        size_t rows;
        std::vector<std::string> tabs;
        int64_t lastPageRows;
    };
    // Sizes on both sides of a page's end: 25 is 24 + 1, 48 is two full pages and 49 is 24 + 24 +
    // 1. The tabs show the bare text key, so the comparison is really one of their number.
    const Case cases[] = {{24, {}, 24}, {25, {"custom_page_number", "custom_page_number"}, 1},
                          {48, std::vector<std::string>(2, "custom_page_number"), 24},
                          {49, std::vector<std::string>(3, "custom_page_number"), 1}};
    for (const auto& c : cases) {
        show(*screen, c.rows);
        const bool paged = !c.tabs.empty();
        EXPECT_EQ(screen->pageBar()->isHidden(), !paged) << c.rows;
        // The tab bar takes its 40 points from the table.
        EXPECT_EQ(screen->tableView()->frame().size.height, fullHeight - (paged ? 40 : 0)) << c.rows;
        if (paged) {
            EXPECT_EQ(screen->pageBar()->tabItems(), c.tabs) << c.rows;
        }
        EXPECT_EQ(rowsShown(*screen), std::min<int64_t>(24, static_cast<int64_t>(c.rows))) << c.rows;
        // Three tabs give page 2, counted from zero. No tabs are treated as one page, which gives
        // page 0.
        screen->currPage = static_cast<int64_t>(std::max<size_t>(c.tabs.size(), 1)) - 1;
        EXPECT_EQ(rowsShown(*screen), c.lastPageRows) << c.rows;
        // The screen is shared by the cases, so the next one has to start on its first page.
        screen->currPage = 0;
    }
}

TEST_F(FolderPaging, TheSecondTabShowsTheNextRowsAndAShrunkListMovesThePageBack) {
    const auto screen = push();
    show(*screen, 60);
    // Index 2 is the third tab. Its page starts at row 2 * 24 = 48 and holds the remaining 12 of
    // the 60 rows.
    ASSERT_TRUE(driver.tap(screen->pageBar()->scrollView()->subviews().at(2))) << driver.lastError();
    driver.settle();
    EXPECT_EQ(screen->currPage, 2);
    EXPECT_EQ(rowsShown(*screen), 12);
    EXPECT_TRUE(driver.isShowing("f48"));
    EXPECT_FALSE(driver.isShowing("f0"));

    // 40 rows make two pages, so page 2 no longer exists. The refresh itself moves to page 1, the
    // last one left, with 40 - 24 = 16 rows, and the selected tab follows.
    screen->dataArray.resize(40);
    screen->refreshLayoutAndData();
    EXPECT_EQ(screen->currPage, 1);
    EXPECT_EQ(screen->pageBar()->selectedTabIndex(), 1);
    EXPECT_EQ(rowsShown(*screen), 16);
}

TEST_F(FolderPaging, TheUploadQueueViewNeverPages) {
    const auto screen = push();
    // Set before show(), since the refresh there decides on paging from the current folder. In
    // another folder 30 rows would make two pages.
    screen->currentDirInfo = ReservedFolderRows::folderRow(ReservedFolderRows::kUploadFolder, "folder_name_uploading2");
    show(*screen, 30);
    EXPECT_TRUE(screen->pageBar()->isHidden());
    EXPECT_EQ(rowsShown(*screen), 30);
}

TEST_F(FolderPaging, ARowPastTheEndIsAnEmptyCellThatDoesNothing) {
    const auto screen = push();
    show(*screen, 3);
    // No refresh follows, so the table can still ask for row 2 while the list has one row. Height,
    // cell and selection must each cope with that index.
    screen->dataArray.resize(1);  // the list shrank under the table
    auto& table = *screen->tableView();
    const auto past = pf::IndexPath::forRow(2, 0);
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, past), 60);
    const auto cell = screen->cellForRowAtIndexPath(table, past);
    EXPECT_EQ(dynamic_cast<QVFolderListCell*>(cell.get()), nullptr);
    const size_t before = requestCount();
    // The selection must send nothing, push no screen and leave the list alone.
    screen->didSelectRowAtIndexPath(table, past);
    driver.settle();
    EXPECT_EQ(requestCount(), before);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->dataArray.size(), 1U);
}

}  // namespace
}  // namespace qv::test
