// The main menu's layout in the list styles on a short screen, the default one and an
// 812-point one; switched-off functions leaving at each refresh; reused rows.
#include "MainMenuTest.h"

#include "app/ListMenuItem.h"
#include "memo/MemoViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <set>

namespace qv::test {
namespace {

// Sets the login status directly instead of signing in, so these tests need no exchange with the
// server before the menu is laid out.
class MainMenuLayoutTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        // The session as a sign-in on the emulator leaves it: every function on.
        config->currentServerVersion.set("2.0,2.1,2.2");
        // Zero leaves a function on. Both are set before the menu is shown, so that it starts with
        // eight tiles or rows.
        record->disableChat = 0;
        record->disableBinder = 0;
        hub->useNewMemoUIFlag = 200;
        hub->setLoginStatus(1);
    }

    // Labels and frames of the tiles that are shown, in tile order.
    std::vector<std::pair<std::string, pf::Rect>> visibleTiles() const {
        std::vector<std::pair<std::string, pf::Rect>> tiles;
        for (size_t i = 0; i < CubeMenuViewController::kFunctionCount; ++i) {
            const auto& tile = menu->listMenuItem2(i);
            // Hidden tiles are skipped, so a position in the result counts the tiles shown and is
            // not the index of the function.
            if (!tile->isHidden()) tiles.emplace_back(tile->label()->text(), tile->frame());
        }
        return tiles;
    }
};

// The table's frame is the menu area. On each screen 68 points stay free below it, for example 667
// - 44 - 555 = 68, and tileTop equals the table's y.
struct ScreenCase {
    const char* name;
    pf::Size screen;
    pf::Rect table;
    double tileTop;
    double tileHeight;
};

class MainMenuScreensTest : public MainMenuLayoutTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MainMenuScreensTest, OneColumnListSpansTheMenuAreaInTheDefaultOrder) {
    const ScreenCase& c = GetParam();
    // The size is set before the menu is shown, so the first layout already uses it.
    pf::Screen::main().setPortraitSize(c.screen);
    showMenu(AppConfig::kMenuStyleList);
    EXPECT_EQ(menu->oneColumnListMenuTableView()->frame(), c.table);
    EXPECT_FALSE(menu->oneColumnListMenuTableView()->isHidden());
    EXPECT_EQ(rowTitles(), kDefaultRowTitles);
    const auto& table = *menu->oneColumnListMenuTableView();
    for (int64_t row = 0; row < 3; ++row) EXPECT_EQ(table.rectForRowAtIndexPath(pf::IndexPath::forRow(row, 0)).height(), 80);
    // The tiles exist in the list style too and are merely hidden, just as the table is hidden in
    // the tile style.
    for (size_t i = 0; i < CubeMenuViewController::kFunctionCount; ++i) EXPECT_TRUE(menu->listMenuItem2(i)->isHidden());
    snapshot(std::string("list-") + c.name);
}

TEST_P(MainMenuScreensTest, TilesFillTwoColumnsFromTheTopOfTheMenuArea) {
    const ScreenCase& c = GetParam();
    pf::Screen::main().setPortraitSize(c.screen);
    showMenu(AppConfig::kMenuStyleTile);
    const double width = c.screen.width / 2;
    const auto tiles = visibleTiles();
    // Fatal, because the loop pairs tiles with default titles by index and a different count would
    // make the pairs meaningless.
    ASSERT_EQ(tiles.size(), 8u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].first, kDefaultRowTitles[i]);
        // The remainder picks the column and the whole-number division the row. Tile 5 on the 375
        // by 667 screen lies in column 1 and row 2, so at x 187.5 and y 44 + 2 * 114 = 272.
        EXPECT_EQ(tiles[i].second, pf::Rect((i % 2) * width, c.tileTop + (i / 2) * c.tileHeight, width, c.tileHeight))
            << "tile " << i;
    }
    EXPECT_TRUE(menu->oneColumnListMenuTableView()->isHidden());
    snapshot(std::string("tiles-") + c.name);
}

// Four rows of tiles need not match the area's height. At 812 points they fill it exactly, 4 * 164
// = 656; at 667 they take 456 of 555; at 480 they take 400 where the table has 368.
INSTANTIATE_TEST_SUITE_P(Screens, MainMenuScreensTest,
                         ::testing::Values(ScreenCase{"short", {320, 480}, {0, 44, 320, 368}, 44, 100},
                                           ScreenCase{"classic", {320, 568}, {0, 44, 320, 456}, 44, 114},
                                           ScreenCase{"default", {375, 667}, {0, 44, 375, 555}, 44, 114},
                                           ScreenCase{"tall", {375, 812}, {0, 88, 375, 656}, 88, 164}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

// The step takes the base fixture because the class that runs it is itself defined in terms of
// this struct and so comes later.
struct RefreshCase {
    const char* name;
    std::function<void(MainMenuLayoutTest& test)> refresh;
};

// The helpers are public because the lambdas in the case table are not members of the class.
class MainMenuRefreshTest : public MainMenuLayoutTest, public ::testing::WithParamInterface<RefreshCase> {
public:
    // Covers the menu with another screen and goes back, which makes it appear again. A failed
    // ASSERT here leaves this helper only; the test carries on and fails at its own checks.
    void comeBack() {
        navigation->pushViewController(std::make_shared<MemoViewController>(), false);
        driver.settle();
        ASSERT_TRUE(driver.goBack()) << driver.lastError();
    }
    static void post(std::string_view name) { pf::NotificationCenter::defaultCenter().post(std::string(name)); }
};

// Runs the same refresh twice, first for the switched-off functions and then for the changed
// style, so the refresh has to leave the menu on top and usable.
TEST_P(MainMenuRefreshTest, SwitchedOffFunctionsLeaveAndTheRestCloseUp) {
    showMenu(AppConfig::kMenuStyleTile);
    record->disableAlbum = 1;
    record->disableMemo = 1;
    // Shows that the later change comes from the refresh and not from setting the switches.
    ASSERT_EQ(visibleTiles().size(), 8u) << "nothing changes before the refresh";
    GetParam().refresh(*this);
    driver.settle();
    const auto tiles = visibleTiles();
    const std::vector<std::string> expected{"word_share", "word_chat", "word_binder", "button_recorder", "word_calendar",
                                            "word_phone_book"};
    ASSERT_EQ(tiles.size(), expected.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].first, expected[i]);
        // The remaining tiles are placed by their new positions, so the calendar, now fifth, moves
        // to column 0 of row 2 and no gap is left where album and memo were.
        EXPECT_EQ(tiles[i].second, pf::Rect((i % 2) * 187.5, 44 + (i / 2) * 114.0, 187.5, 114)) << "tile " << i;
    }
    snapshot(std::string("tiles-two-off-") + GetParam().name);

    // The style too is taken up at the next refresh, and the list then leaves out the same two
    // functions.
    config->mainMenuStyle = AppConfig::kMenuStyleList;
    GetParam().refresh(*this);
    driver.settle();
    EXPECT_EQ(rowTitles(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Refreshes, MainMenuRefreshTest,
    ::testing::Values(RefreshCase{"ComingIntoView", [](MainMenuLayoutTest& test) {
                                      // The cast holds because this table is used by
                                      // MainMenuRefreshTest alone.
                                      static_cast<MainMenuRefreshTest&>(test).comeBack();
                                  }},
                      RefreshCase{"DateChange",
                                  [](MainMenuLayoutTest&) {
                                      MainMenuRefreshTest::post(pf::kApplicationSignificantTimeChangeNotification);
                                  }},
                      RefreshCase{"BecomingActive",
                                  [](MainMenuLayoutTest&) {
                                      MainMenuRefreshTest::post(pf::kApplicationDidBecomeActiveNotification);
                                  }}),
    [](const ::testing::TestParamInfo<RefreshCase>& p) { return std::string(p.param.name); });

// Scrolls a list longer than its table, so cells that leave at the top can be used again at the
// bottom. A cell that kept its former item would then hold two.
TEST_F(MainMenuLayoutTest, AReusedRowCellShowsOneRow) {
    pf::Screen::main().setPortraitSize({320, 480});
    showMenu(AppConfig::kMenuStyleList);
    auto table = menu->oneColumnListMenuTableView();
    // Scrolls to the very end: eight rows of 80 are 640, less the table's 368, gives an offset of
    // 272. Rows 0 to 4 were in view before, and rows 3 to 7 are now.
    table->setContentOffset({0, 8 * 80 - table->frame().height()});
    driver.settle();
    std::set<const ListMenuItem*> shown;
    for (const auto& cell : table->visibleCells()) {
        int items = 0;
        for (const auto& subview : cell->contentView()->subviews()) {
            if (auto item = std::dynamic_pointer_cast<ListMenuItem>(subview)) {
                ++items;
                shown.insert(item.get());
            }
        }
        EXPECT_EQ(items, 1);
    }
    // The set drops duplicates, so equal counts mean that no two cells share an item.
    EXPECT_EQ(shown.size(), table->visibleCells().size());
    EXPECT_TRUE(driver.isShowing("word_phone_book"));
}

TEST_F(MainMenuLayoutTest, StatusLabelShowsOnlyTheStopNoticeAndTheMenuButtonSitsBottomRight) {
    showMenu(AppConfig::kMenuStyleList);
    EXPECT_TRUE(menu->spaceLabel()->isHidden());
    // No size is set in this test, so the figures rely on a 375 by 667 screen. The button keeps 10
    // points to the right edge and 2 to the bottom.
    EXPECT_EQ(menu->menuBtn()->frame(), pf::Rect(375 - 54, 667 - 46, 44, 44));
    EXPECT_EQ(menu->messageLabel()->frame(), pf::Rect(10, 27, 355, 30));
    EXPECT_EQ(menu->title(), "button_home");
    EXPECT_EQ(menu->viewID(), "button_home");
}

}  // namespace
}  // namespace qv::test
