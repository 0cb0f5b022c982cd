// The file areas' root list by edition and server, and the sort picker: its items, the check
// mark, a choice that re-sorts the list in place, and closing it.
#include "FolderScreenTestSupport.h"

#include "browser/FolderSortPicker.h"
#include "browser/SortSelectView.h"
#include "config/OemConfig.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace qv::test {
namespace {

// Fixture with nothing added: its tests build file-area screens straight from the constructor or
// push one when the list has to be walked.
class FileAreaRoot : public FolderScreenTest {};

// Each step changes one input and compares the whole root list, so a missing, extra or misplaced
// row fails. The three areas come first, the slide folder's row follows them when it is there, and
// the offline row is last.
TEST_F(FileAreaRoot, RowsByEditionServerVersionAndOfflineSwitch) {
    const std::vector<std::string> areas = {"folder_name_myfolder2", "folder_name_sharefolder2",
                                            "folder_name_favoritefolder2"};
    auto with = [&](std::vector<std::string> more) {
        auto all = areas;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // With an empty server version only the offline row follows the three areas. A new screen is
    // built for each version because the constructor already fills dataArray.
    config->currentServerVersion.set("");
    EXPECT_EQ(names(ShareViewController().dataArray), with({"folder_name_offlinefolder2"}));
    config->currentServerVersion.set("2.1,2.7");
    const ShareViewController slides;
    EXPECT_EQ(names(slides.dataArray), with({"pdfpicker_root_myslide", "folder_name_offlinefolder2"}));
    EXPECT_TRUE(slides.dataArray.back()->isOffLineMode);
    // Index 3 is the first row after the three areas, so this is the slide folder's row.
    EXPECT_EQ(slides.dataArray[3]->uk, "UK_SLIDEFOLDER");

    // The switch is thrown after the push, when this screen has already listed the root with the
    // offline row. Going into My Folder and back by the parent row makes the same screen list the
    // root again, and only then is the row gone.
    const auto screen = push();
    hub->storageConfig->disableOffline = 1;
    tapRow("folder_name_myfolder2");
    tapRow("folder_name_frontfolder");
    EXPECT_EQ(names(*screen), with({"pdfpicker_root_myslide"})) << "the next time the root is listed";

    // The same server version as above and the offline switch back at 0, so the missing slide row
    // can only come from the edition.
    const auto oem = OemConfig::create();
    oem->currentServerVersion.set("2.1,2.7");
    commonAppDelegate::setConfig(oem);
    hub->storageConfig->disableOffline = 0;
    EXPECT_EQ(names(ShareViewController().dataArray), with({"folder_name_offlinefolder2"}));
    // The delegate's config is set through a static call and would outlive this test's local one,
    // so the fixture's config goes back in.
    commonAppDelegate::setConfig(config);
}

class SortPicker : public FolderScreenTest {
protected:
    // The base set-up comes first because push() needs its navigation controller and window. Tests
    // then start in My Folder, one level below the root.
    void SetUp() override {
        FolderScreenTest::SetUp();
        screen = push();
        tapRow("folder_name_myfolder2");
    }
    // Looks in the window, not in the screen's view, for the tagged background and takes its first
    // subview. The result is null when there is no background, when it is empty or when that
    // subview is of another type, so a null result is how the tests see a closed picker.
    std::shared_ptr<SortSelectView> picker() const {
        const auto background = window->viewWithTag(FolderSortPicker::kBackgroundTag);
        return background && !background->subviews().empty()
                   ? std::dynamic_pointer_cast<SortSelectView>(background->subviews().front())
                   : nullptr;
    }
    // The rows' texts, "✓" after the checked one.
    std::vector<std::string> pickerRows() {
        // Settles before the lookup, so a test can call this right after sortSelect(). With no
        // picker open the result is empty.
        driver.settle();
        std::vector<std::string> rows;
        const auto shown = picker();
        if (!shown) return rows;
        // Rows and cells are asked from the picker's own table methods, not read off the display,
        // so a row scrolled out of sight would be counted too.
        for (int64_t row = 0; row < shown->numberOfRowsInSection(*shown->tableView(), 0); ++row) {
            const auto cell = shown->cellForRowAtIndexPath(*shown->tableView(), pf::IndexPath::forRow(row, 0));
            const auto label = std::static_pointer_cast<pf::Label>(cell->contentView()->viewWithTag(SortSelectView::kLabelTag));
            const bool checked = cell->accessoryType() == pf::TableViewCellAccessoryType::Checkmark;
            rows.push_back(label->text() + (checked ? " ✓" : ""));
        }
        return rows;
    }
    // The code as a new process reads it from the record's file.
    int64_t storedSortType() const {
        // The load goes into a copy, so the config object the screens work with is not itself
        // reloaded.
        ConfigInfo stored(*config);
        stored.load();
        return stored.sortType;
    }
    std::shared_ptr<ShareViewController> screen;
};

// In these lists an item's code is its row less two, since the heading and the cancel row come
// first: code 2 is row 4, size ascending, and code 5 is row 7. The trash keeps that position but
// gives it another meaning, the deletion date.
TEST_F(SortPicker, ItemsFollowTheListAndTheCheckMarkTheStoredCode) {
    // Size ascending, which a list of folders alone does not offer. The mark then falls on the
    // first name item.
    record->sortType = 2;
    tapRow("Memo");  // folders only
    screen->sortSelect();
    EXPECT_EQ(pickerRows(), (std::vector<std::string>{"word_sort_change", "alert_cancel", "menu_sort_file_name_up ✓",
                                                      "menu_sort_file_name_down"}));
    // Four rows share a height of 176, so 44 each. The picker keeps 7 points from the left, right
    // and bottom edges, hence the width less 14.
    EXPECT_EQ(picker()->frame(), (pf::Rect{7, window->bounds().size.height - 176 - 7, window->bounds().size.width - 14, 176}));
    EXPECT_EQ(record->sortType, 2) << "the stored code stays";
    screen->cancelSort();
    EXPECT_FALSE(picker());

    // Added on the server while the screen is in Memo, so going back to My Folder lists it, and
    // one file is enough to bring the size and date items.
    file("", "a.txt");
    tapRow("folder_name_frontfolder");
    screen->sortSelect();
    EXPECT_EQ(pickerRows(), (std::vector<std::string>{"word_sort_change", "alert_cancel", "menu_sort_file_name_up",
                                                      "menu_sort_file_name_down", "menu_sort_file_size_up ✓",
                                                      "menu_sort_file_size_down", "menu_sort_file_update_date_up",
                                                      "menu_sort_file_update_date_down"}));
    ASSERT_TRUE(driver.tapAt({3, 3})) << "outside the picker";
    EXPECT_FALSE(picker());

    // a.txt is the only file and files come after the folders, so the trash is the last row but
    // one.
    tapRow(screen->dataArray[screen->dataArray.size() - 2]->displayNameShow());  // the trash
    // The file arrives after the trash was opened, so the folder has to be refreshed before the
    // list holds a file and the picker offers more than names.
    file(server->store().child(myRoot().id, ".Trash.")->id, "old.txt");
    screen->refreshCurrentDir();
    driver.settle();
    record->sortType = 5;
    screen->sortSelect();
    const auto rows = pickerRows();
    // Skips the heading, the cancel row and the four name and size items.
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 6, rows.end()),
              (std::vector<std::string>{"menu_sort_file_deleted_ascend", "menu_sort_file_deleted_descend ✓"}));
}

// Sets the folder's key and the rows by hand instead of browsing there: the items and the button's
// state are worked out from currentDirInfo and dataArray at the time of the call.
TEST_F(SortPicker, OwnerItemsInTheShareAreaAndWhereSortingMeansSomething) {
    auto file = std::make_shared<fileInformation>();
    file->uk = "/SHAREFILE/7/Team/a.txt";
    screen->currentDirInfo->uk = "/SHAREFOLDER/Team";
    screen->dataArray = {file};
    screen->sortSelect();
    const auto rows = pickerRows();
    // The eight rows of a list with files plus two for the owner. The check also makes the slice
    // from row 8 valid.
    ASSERT_EQ(rows.size(), 10U);
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 8, rows.end()),
              (std::vector<std::string>{"menu_sort_file_owner_up", "menu_sort_file_owner_down"}));
    screen->cancelSort();

    EXPECT_TRUE(screen->sortBtnEnable());
    // An album's own key says nothing of the share area, so the answer turns on the upload folder
    // stored in the record: no before it is set, yes after.
    screen->currentDirInfo->uk = "UK_TODAYALBUM";
    EXPECT_FALSE(screen->canAddSortByOwnerMenu());
    record->uploadFolderOfAlbum.set("/SHAREFOLDER/Team/Photos");
    EXPECT_TRUE(screen->canAddSortByOwnerMenu()) << "the album's upload folder lies in the share area";
    EXPECT_FALSE(DirectoryBaseViewController().canAddSortByOwnerMenu()) << "not a file-area screen";
    screen->currentDirInfo->uk = "UK_OFFLINEFOLDER";
    EXPECT_FALSE(screen->sortBtnEnable());
    tapLeftButton(*screen);
    EXPECT_FALSE(screen->sortBtnEnable()) << "the root list";
}

// The choice has to reach three places: the record in memory, its file and the rows on the screen,
// the last without asking the server.
TEST_F(SortPicker, AChoiceStoresTheCodeAndReSortsInPlace) {
    file("", "small.txt", "1");
    file("", "large.txt", "1234567");
    // SetUp() listed My Folder before the two files existed, so the test goes up to the root and
    // in again to list them. The request count is taken only after that.
    tapRow("folder_name_frontfolder");
    tapRow("folder_name_myfolder2");
    const size_t before = requestCount();
    screen->sortSelect();
    driver.settle();
    ASSERT_TRUE(driver.tap("menu_sort_file_size_down")) << driver.lastError();
    driver.settle();
    EXPECT_FALSE(picker());
    EXPECT_EQ(record->sortType, 3);
    EXPECT_EQ(storedSortType(), 3) << "saved";
    const auto shown = names(*screen);
    // The files stand below the folders, so the last two rows are the ones the size order applies
    // to.
    EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()), (std::vector<std::string>{"large.txt", "small.txt"}));
    EXPECT_EQ(requestCount(), before) << "no new listing";

    screen->sortSelect();
    ASSERT_TRUE(driver.tap("alert_cancel")) << driver.lastError();
    driver.settle();
    EXPECT_FALSE(picker());
    EXPECT_EQ(record->sortType, 3);

    // Nothing is left to re-sort, yet the choice must still be kept. The checks follow the tap
    // without settling, so storing, saving and closing are done by the time it returns.
    screen->dataArray.clear();
    screen->sortSelect();
    driver.settle();
    ASSERT_TRUE(driver.tap("menu_sort_file_name_down")) << driver.lastError();
    EXPECT_EQ(storedSortType(), 1) << "an empty list: stored and saved, the picker closed";
    EXPECT_FALSE(picker());
}

}  // namespace
}  // namespace qv::test
