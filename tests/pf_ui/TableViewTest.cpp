/*
 * Drives a table in a visible window by taps, swipes, drags and direct calls, and compares what it
 * shows with a model that is both its data source and its delegate. The model's nested vectors
 * hold the rows: the table asks them for counts and texts, and its gestures come back as
 * selections to record or rows to erase. A change to the rows goes into the vectors first and is
 * then announced to the table, which compares the new counts with what it was told. A counter in
 * the model, raised by each cell built, shows how far cells are reused.
 */
#include "support/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using pf::IndexPath;
using pf::TableView;
using pf::TableViewCell;

// Raises the model's counter in the constructor alone, so a cell taken from the reuse queue is not
// counted. The reference is not kept after construction.
class CountingCell : public TableViewCell {
public:
    explicit CountingCell(int& made) : TableViewCell(pf::TableViewCellStyle::Default, "Row") { ++made; }
    void prepareForReuse() override { ++reuses; }
    int reuses = 0;
};

// Rows named "s.r"; deleting removes them from the model.
class Model : public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections;
    int cellsMade = 0;
    std::vector<IndexPath> selections;
    // When set, any tap selects this row instead of the tapped one.
    std::optional<IndexPath> redirect;
    // When set, a delete is announced to the table while the model keeps its row, so the two
    // disagree on the count.
    bool lieAboutDeletes = false;

    int64_t numberOfSectionsInTableView(TableView&) override { return static_cast<int64_t>(sections.size()); }
    int64_t numberOfRowsInSection(TableView&, int64_t s) override {
        return static_cast<int64_t>(sections[static_cast<size_t>(s)].size());
    }
    // The identifier must match the one CountingCell passes to its base, or the queue would never
    // yield a cell. The text is set on new and reused cells alike, because a reused one still
    // carries the text of its former row.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) cell = std::make_shared<CountingCell>(cellsMade);
        cell->textLabel()->setText(sections[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)]);
        return cell;
    }
    std::string titleForHeaderInSection(TableView&, int64_t s) override { return "Section " + std::to_string(s); }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"A", "B"}; }
    // The first row of each section refuses editing, so a swipe on it must offer no delete button.
    bool canEditRowAtIndexPath(TableView&, IndexPath path) override { return path.row != 0; }
    // Erases before telling the table, since the table checks the announced change against the row
    // count it then gets from the model.
    void commitEditingStyle(TableView& table, pf::TableViewCellEditingStyle, IndexPath path) override {
        auto& rows = sections[static_cast<size_t>(path.section)];
        if (!lieAboutDeletes) rows.erase(rows.begin() + path.row);
        table.deleteRowsAtIndexPaths({path}, pf::TableViewRowAnimation::Automatic);
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath path) override {
        return redirect ? redirect : std::optional<IndexPath>(path);
    }
    // Records the path that willSelectRowAtIndexPath answered, which differs from the tapped one
    // under a redirect.
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selections.push_back(path); }

    // For example, section 1 with 100 rows gives "1.0" to "1.99", so a cell's text tells which row
    // it stands for.
    static std::vector<std::string> rows(int section, int count) {
        std::vector<std::string> names;
        for (int r = 0; r < count; ++r) names.push_back(std::to_string(section) + "." + std::to_string(r));
        return names;
    }
};

class TableViewTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        model = std::make_shared<Model>();
        model->sections = {Model::rows(0, 3), Model::rows(1, 100)};
        controller = std::make_shared<pf::ViewController>();
        table = std::make_shared<TableView>(pf::Rect(0, 0, 375, 440));
        table->setDataSource(model);
        table->setDelegate(model);
        controller->view()->addSubview(table);
        window = std::make_shared<pf::Window>();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<Model> model;
    std::shared_ptr<pf::ViewController> controller;
    std::shared_ptr<TableView> table;
    std::shared_ptr<pf::Window> window;
    pf::Driver driver;
};

TEST_F(TableViewTest, LoadsOnLayoutAndReusesCellsWhileScrolling) {
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 100);
    EXPECT_EQ(table->sectionIndexTitles(), (std::vector<std::string>{"A", "B"}));
    // Header 28 + 3 rows, header 28 + 100 rows of 44.
    EXPECT_EQ(table->contentSize().height, 28 + 3 * 44 + 28 + 100 * 44);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), pf::Rect(0, 28 + 132 + 28, 375, 44));
    ASSERT_NE(driver.findByText("Section 1"), nullptr);
    // The two headers and the first three rows take 28 + 132 + 28 = 188 of the 440 points. The
    // other 252 hold five whole rows of 44 and part of a sixth, so 3 + 6 = 9 cells are needed.
    const size_t visible = table->visibleCells().size();
    EXPECT_EQ(visible, 9u);  // rows 0.0–0.2 and 1.0–1.5 within 440 points
    EXPECT_EQ(model->cellsMade, 9);

    // Small steps send cells off the top and bring them back at the bottom again and again. The
    // jump that follows puts row 60 of section 1 exactly at the top edge, at 188 + 2640 = 2828.
    for (double y = 0; y <= 2800; y += 100) table->setContentOffset({0, y});
    table->setContentOffset({0, 28 + 132 + 28 + 44 * 60});
    // A row scrolled out of view has no cell, although it is still in the model.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    ASSERT_NE(table->cellForRowAtIndexPath({1, 60}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 60})->textLabel()->text(), "1.60");
    EXPECT_LE(model->cellsMade, 12);  // only a screenful and a bit were ever made
    // One point below the row's top edge, so that the point lies clearly inside row 60.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 28 + 132 + 28 + 44 * 60 + 1}), (IndexPath{1, 60}));
}

TEST_F(TableViewTest, TapSelectsThroughTheDelegate) {
    ASSERT_TRUE(driver.tap("0.1")) << driver.lastError();
    EXPECT_EQ(model->selections, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    ASSERT_TRUE(driver.tapRow(table, {1, 50})) << driver.lastError();  // scrolled into view first
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 50}));
    // The earlier selection of row 0.1 is dropped, not added to.
    EXPECT_EQ(table->indexPathsForSelectedRows().size(), 1u);

    model->redirect = IndexPath{1, 51};
    ASSERT_TRUE(driver.tap("1.50"));
    EXPECT_EQ(model->selections.back(), (IndexPath{1, 51}));

    // A drag scrolls instead of selecting.
    const size_t before = model->selections.size();
    const double offset = table->contentOffset().y;
    // Dragging down by 150 moves the content down with the finger, so the offset falls by the same
    // 150.
    ASSERT_TRUE(driver.pan(table->cellForRowAtIndexPath({1, 50}), {0, 150})) << driver.lastError();
    EXPECT_EQ(model->selections.size(), before);
    EXPECT_EQ(table->contentOffset().y, offset - 150);
}

TEST_F(TableViewTest, SwipeDeleteCommitsThroughTheDataSource) {
    ASSERT_TRUE(driver.swipe(driver.findByText("0.0"), pf::SwipeDirectionLeft));
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());  // row 0 cannot be edited

    ASSERT_TRUE(driver.swipe(driver.findByText("0.1"), pf::SwipeDirectionLeft));
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 1}));
    // A tap elsewhere only hides the confirmation.
    ASSERT_TRUE(driver.tap("0.2"));
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    // The tap that hid the confirmation must not also select the row it landed on.
    EXPECT_TRUE(model->selections.empty());

    // The tap has hidden the confirmation, so the row has to be swiped again before "Delete" can
    // be tapped.
    ASSERT_TRUE(driver.swipe(driver.findByText("0.1"), pf::SwipeDirectionLeft));
    ASSERT_TRUE(driver.tap("Delete")) << driver.lastError();
    EXPECT_EQ(model->sections[0], (std::vector<std::string>{"0.0", "0.2"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(driver.findByText("0.1"), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "0.2");
}

TEST_F(TableViewTest, ANewDataSourceIsAskedAtTheNextLayout) {
    auto other = std::make_shared<Model>();
    other->sections = {{"x", "y"}};
    table->setDataSource(other);
    driver.settle();
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_NE(driver.findByText("y"), nullptr);
    EXPECT_EQ(driver.findByText("0.0"), nullptr);
    // Both rows got cells made by the new source, so none left from the old one was taken over.
    EXPECT_EQ(other->cellsMade, 2);
}

TEST_F(TableViewTest, UpdateThatDisagreesWithTheDataSourceReloads) {
    // After the delete the table expects 3 - 1 = 2 rows but is told 3, and has to fall back on
    // reloading.
    model->lieAboutDeletes = true;
    ASSERT_TRUE(driver.swipe(driver.findByText("0.2"), pf::SwipeDirectionLeft));
    ASSERT_TRUE(driver.tap("Delete"));
    // Still three rows in the model: the table shows what the data source says.
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_NE(driver.findByText("0.2"), nullptr);
}

TEST_F(TableViewTest, SelectionFollowsItsRowThroughInsertsAndDeletes) {
    // A reference into the model, so the edits below are what the table sees when it asks for
    // counts.
    auto& rows = model->sections[1];
    table->selectRowAtIndexPath(IndexPath{1, 1}, false, pf::TableViewScrollPosition::None);

    // Inserted paths name final positions whatever order they come in: rows 0 and 2 are new.
    rows.insert(rows.begin(), "new-a");
    rows.insert(rows.begin() + 2, "new-b");
    // The rows now read new-a, 1.0, new-b, 1.1, so the selected "1.1" has moved from index 1 to 3.
    // The paths are passed in descending order on purpose, to show that their order does not
    // matter.
    table->insertRowsAtIndexPaths({{1, 2}, {1, 0}}, pf::TableViewRowAnimation::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 3}));
    EXPECT_EQ(rows[3], "1.1");

    // Deleted paths name the old positions; rows below move up, the row itself is unselected.
    rows.erase(rows.begin() + 2);
    // The higher index was erased first; the other way round, erasing row 0 would have shifted
    // new-b from 2 to 1.
    rows.erase(rows.begin());
    table->deleteRowsAtIndexPaths({{1, 0}, {1, 2}}, pf::TableViewRowAnimation::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 1}));
    // Erases the selected row itself. Row 1 is then "1.2", and the selection must vanish rather
    // than pass to it.
    rows.erase(rows.begin() + 1);
    table->deleteRowsAtIndexPaths({{1, 1}}, pf::TableViewRowAnimation::None);
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

}  // namespace
