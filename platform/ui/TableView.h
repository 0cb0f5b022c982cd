/*
 * Keeps the measured position of each row apart from the cells on screen: sections_ holds the
 * numbers, visibleCells_ the live cells and reusePool_ the spare ones. Scrolling enters through
 * didScroll, which goes to layoutVisibleRows. Touches travel the other way: a cell reports a tap,
 * a stroke or an accessory press to the table, which holds the selection and the one open delete
 * confirmation. Row and section changes can be grouped between beginUpdates and endUpdates. Rows
 * are identified by position throughout, so a path kept across an insertion or deletion may name
 * another row afterwards.
 */
#pragma once
// A scrolling list of rows in sections. Rows are asked of the data source when they come into
// view (reloadData starts over; layout loads the data the first time); cells that leave the view
// go to a pool per reuse identifier and come back through dequeueReusableCellWithIdentifier.
// A tap selects a row; a leftward stroke over a deletable row shows its delete confirmation,
// whose button commits the deletion through the data source.

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pf {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// The values are not contiguous: Fade to Middle run from 0 to 6, then Automatic jumps to 100, so
// they cannot serve as indexes into an array with one entry per name.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    // A new data source is asked for its rows at the next layout.
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    // Null once the data source is gone, since the table does not keep it alive. Hold the returned
    // pointer for as long as the object is used.
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

    double rowHeight() const { return rowHeight_; }
    // Stores the number and requests no layout, as do the other inline setters here. Rows that are
    // already measured keep their height until the layout is computed again.
    void setRowHeight(double height) { rowHeight_ = height; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color) { separatorColor_ = color; }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets insets) { separatorInset_ = insets; }
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    // Leaves selected_ as it is, so turning the flag off does not by itself drop rows that are
    // already selected.
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // ---- data
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
    // The data source must already hold the change; a count that does not match is logged
    // and the table reloads.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();
    // Counts the sections the table has taken in, without asking the data source. The two can
    // differ between a change to the data and the reload or update that reports it.
    int64_t numberOfSections() const { return static_cast<int64_t>(sections_.size()); }
    int64_t numberOfRowsInSection(int64_t section) const;
    // Refers to the table's own vector, so copy it if it must outlive the table or a reload.
    const std::vector<std::string>& sectionIndexTitles() const { return sectionIndexTitles_; }

    // ---- cells
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Registers how to make a cell when the pool has none (the dequeue with an index path).
    void registerCellFactory(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier, IndexPath indexPath);
    // The visible cell of a row, or nullptr.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // A point in the table's coordinates (content coordinates).
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    Rect rectForRowAtIndexPath(IndexPath indexPath) const;
    Rect rectForHeaderInSection(int64_t section) const;
    std::shared_ptr<View> headerViewForSection(int64_t section) const;
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    // ---- selection
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    // ---- what cells report (a person's touches)
    bool shouldHighlight(TableViewCell& cell);
    // Called when a touch ends with no sideways stroke and never strayed more than 10 points from
    // its start.
    void cellTapped(TableViewCell& cell);
    // A stroke to the right arrives here too, with leftward false.
    void cellSwiped(TableViewCell& cell, bool leftward);
    // Comes from the cell's built-in detail button. A custom accessory view has no such link and
    // must handle its own touches.
    void accessoryTapped(TableViewCell& cell);
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return confirming_; }

    void layoutSubviews() override;
    std::string dumpState() const override;

protected:
    // Calls layoutVisibleRows directly rather than asking for a layout pass, so the rows are
    // brought up to date within the scroll notification itself.
    void didScroll() override { layoutVisibleRows(); }

private:
    // Geometry and titles of one section. rowY and rowHeight are parallel: index i in both
    // describes row i, so they must grow and shrink together. A height of 0 takes no space, which
    // is how a header or footer starts out.
    struct Section {
        double headerY = 0, headerHeight = 0;
        double footerY = 0, footerHeight = 0;
        std::vector<double> rowY, rowHeight;
        std::string headerTitle, footerTitle;
    };

    void computeLayout();
    void layoutVisibleRows();
    void layoutSupplementaryViews(const Rect& visible);
    void placeTableHeaderAndFooter();
    void insertCellInRowOrder(const std::shared_ptr<TableViewCell>& cell, IndexPath path);
    void recycleAllCells();
    // The path is taken by value, so it stays usable even if the map entry it was read from is
    // erased.
    void recycle(IndexPath indexPath);
    void refresh();
    void applyUpdate(int64_t section, int64_t delta);
    void hideDeleteConfirmation();
    bool canDeleteRow(IndexPath indexPath);
    void updateEditingControl(TableViewCell& cell, IndexPath indexPath);
    void commitDelete(IndexPath indexPath);
    double automaticHeaderHeight(bool hasContent) const;
    double automaticFooterHeight(bool hasContent) const;
    std::shared_ptr<View> makeSupplementaryView(int64_t section, bool header);

    TableViewStyle style_;
    // Weak because a TableViewController is the data source and delegate of the very table it
    // holds as its view. Strong pointers back would form a cycle, and neither object would ever be
    // freed.
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = kDefaultRowHeight;
    // This height and the footer's have no initial value here, unlike rowHeight_, so the
    // constructor must set both before anything reads them.
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    double estimatedRowHeight_ = 0;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_{0.78, 0.78, 0.8};
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    bool loaded_ = false;
    std::vector<Section> sections_;
    std::vector<std::string> sectionIndexTitles_;
    // Ordered by path, so walking the map visits cells from the top of the table down. The keys
    // are positions, and they must be brought in line whenever rows are inserted or deleted above
    // a visible cell.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
    std::map<int64_t, std::shared_ptr<View>> headerViews_;
    std::map<int64_t, std::shared_ptr<View>> footerViews_;
    // Owns the cells that are out of view. Each identifier has a list because several rows of the
    // same kind can leave the view before one is needed again.
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> factories_;
    // A set, so selecting the same row twice leaves one entry.
    std::set<IndexPath> selected_;
    // An optional rather than a set: at most one row can show its delete confirmation at a time.
    std::optional<IndexPath> confirming_;
    // A depth rather than a flag, so that pairs of beginUpdates and endUpdates can nest. Each
    // begin needs its own end, or the depth does not return to 0.
    int updateDepth_ = 0;
    // For example, inserting three rows and deleting one in section 0 gives 2 under key 0. If that
    // section had 5 rows before, the data source must now report 7.
    std::map<int64_t, int64_t> pendingRowDelta_;   // per old section, rows inserted minus deleted
    int64_t pendingSectionDelta_ = 0;
    std::vector<int64_t> rowCountsBeforeUpdate_;
};

}  // namespace pf
