/*
 * Shows rows, headers and footers from a data source in a scroll view, keeping cells just for the
 * rows in sight. computeLayout() asks for counts and heights and stores every position in
 * sections_; layoutVisibleRows() then compares these with bounds(), recycles cells that left and
 * requests cells for rows that came in. reloadData() and the update calls end in refresh(), which
 * runs both steps. Cells report taps and swipes back here, where indexPathForCell() turns them
 * into paths through visibleCells_. Selection is kept by path in selected_, so it outlives the
 * cells.
 */
#include "platform/ui/TableView.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/ui/Label.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace pf {

namespace {
constexpr double kGroupedGap = 18;
constexpr double kTitleInset = 15;
}  // namespace

// Grouped tables start with 38 high titled headers and footers, plain ones with 28.
TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Grouped ? 38 : 28),
      sectionFooterHeight_(style == TableViewStyle::Grouped ? 38 : 28) {
    setBackgroundColor(style == TableViewStyle::Grouped ? Color(Rgba{0.94, 0.94, 0.96, 1}, Rgba{0, 0, 0, 1})
                                                        : Color(Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}));
    setAlwaysBounceVertical(true);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Before the first load there is nothing to undo. Afterwards loaded_ is cleared so that the
    // next layoutSubviews() does a full reloadData() from the new source.
    if (!loaded_) return;
    loaded_ = false;
    // Recycling puts cells into the pool, so the pool has to be emptied after this and not before.
    recycleAllCells();
    reusePool_.clear();  // cells of the old data source are not handed to the new one
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    // The same object also serves as the scroll view's delegate. The weak pointer is locked to
    // convert it to the base type; an expired one leaves the scroll view without a delegate.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // The header's frame height is where the first section starts, so every row position must be
    // computed again. Before the first load, the later reload measures it.
    if (loaded_) refresh();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    if (loaded_) refresh();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // It has to be the first subview: insertCellInRowOrder() counts on index 0 being the
    // background when it places cells.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::setEditing(bool editing, bool) {
    editing_ = editing;
    // An open delete button belongs to the old mode, so it is closed before the cells change. Rows
    // that scroll in later take editing_ in layoutVisibleRows().
    hideDeleteConfirmation();
    for (auto& [path, cell] : visibleCells_) {
        cell->setEditing(editing);
        updateEditingControl(*cell, path);
        cell->layoutIfNeeded();
    }
}

// The data source has to allow editing of the row. The delegate may then choose another style than
// Delete; without a delegate, Delete is assumed.
bool TableView::canDeleteRow(IndexPath indexPath) {
    auto source = dataSource();
    auto del = delegate();
    if (!source || !source->canEditRowAtIndexPath(*this, indexPath)) return false;
    return !del || del->editingStyleForRowAtIndexPath(*this, indexPath) == TableViewCellEditingStyle::Delete;
}

void TableView::updateEditingControl(TableViewCell& cell, IndexPath indexPath) {
    // An empty function takes the control away. This matters for cells that carried one in an
    // earlier row or mode.
    if (!editing_ || !canDeleteRow(indexPath)) {
        if (cell.editingControl()) cell.setEditingControl({});
        return;
    }
    // The cell will own this callback, so it refers to itself weakly; a strong pointer would keep
    // it alive forever.
    std::weak_ptr<TableViewCell> weakCell = std::static_pointer_cast<TableViewCell>(cell.weak_from_this().lock());
    cell.setEditingControl([this, weakCell] {
        // A cell can outlive its place in this table, so the control acts only while the cell
        // still names this table as its own. It then behaves like a leftward swipe and opens the
        // delete button.
        if (auto c = weakCell.lock(); c && c->tableView().get() == this) cellSwiped(*c, true);
    });
}

// Answers from the layout last computed, not from the data source. beginUpdates() depends on this:
// the source may already hold the new data when the old counts are noted.
int64_t TableView::numberOfRowsInSection(int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<int64_t>(sections_[static_cast<size_t>(section)].rowY.size());
}

// ---- layout of rows

double TableView::automaticHeaderHeight(bool hasContent) const {
    if (hasContent) return sectionHeaderHeight_;
    return style_ == TableViewStyle::Grouped ? kGroupedGap : 0;
}

double TableView::automaticFooterHeight(bool hasContent) const {
    if (hasContent) return sectionFooterHeight_;
    return style_ == TableViewStyle::Grouped ? kGroupedGap : 0;
}

// Walks all sections from top to bottom with a running y, asking for heights but creating no
// cells. For an untitled table with a 28 high titled header and two rows of 44, the header is at
// 0, the rows at 28 and 72, and the footer at 116.
void TableView::computeLayout() {
    sections_.clear();
    sectionIndexTitles_.clear();
    auto source = dataSource();
    auto del = delegate();
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    const int64_t count = source ? std::max<int64_t>(0, source->numberOfSectionsInTableView(*this)) : 0;
    for (int64_t s = 0; s < count; ++s) {
        Section section;
        section.headerTitle = source->titleForHeaderInSection(*this, s);
        section.footerTitle = source->titleForFooterInSection(*this, s);
        const double header = del ? del->heightForHeaderInSection(*this, s) : TableViewDelegate::kAutomaticDimension;
        section.headerY = y;
        // A negative height from the delegate means automatic. Zero is a real height and hides the
        // header.
        section.headerHeight = header >= 0 ? header : automaticHeaderHeight(!section.headerTitle.empty());
        y += section.headerHeight;
        const int64_t rows = std::max<int64_t>(0, source->numberOfRowsInSection(*this, s));
        for (int64_t r = 0; r < rows; ++r) {
            // With no delegate, or a negative answer, the row takes rowHeight_.
            const double h = del ? del->heightForRowAtIndexPath(*this, IndexPath::forRow(r, s)) : -1;
            section.rowY.push_back(y);
            section.rowHeight.push_back(h >= 0 ? h : rowHeight_);
            y += section.rowHeight.back();
        }
        const double footer = del ? del->heightForFooterInSection(*this, s) : TableViewDelegate::kAutomaticDimension;
        section.footerY = y;
        section.footerHeight = footer >= 0 ? footer : automaticFooterHeight(!section.footerTitle.empty());
        y += section.footerHeight;
        sections_.push_back(std::move(section));
    }
    // The table footer's height goes in last, so placeTableHeaderAndFooter() can find its top by
    // subtracting that height from the content height.
    if (tableFooterView_) y += tableFooterView_->frame().height();
    if (source) sectionIndexTitles_ = source->sectionIndexTitlesForTableView(*this);
    setContentSize({bounds().width(), y});
}

void TableView::placeTableHeaderAndFooter() {
    const double width = bounds().width();
    if (tableHeaderView_) tableHeaderView_->setFrame(Rect(0, 0, width, tableHeaderView_->frame().height()));
    if (tableFooterView_) {
        const double h = tableFooterView_->frame().height();
        tableFooterView_->setFrame(Rect(0, contentSize().height - h, width, h));
    }
    // bounds() is the part of the content in sight, so its origin moves with scrolling and the
    // background is moved along with it.
    if (backgroundView_) backgroundView_->setFrame(bounds());
}

void TableView::layoutVisibleRows() {
    if (!loaded_) return;
    const Rect visible = bounds();
    const double width = visible.width();
    // Rows that left are recycled first, so that their cells are already in the pool when the data
    // source dequeues cells for the rows coming in. The list of paths is a copy, since recycle()
    // erases from visibleCells_.
    for (const auto& path : indexPathsForVisibleRows()) {
        if (!rectForRowAtIndexPath(path).intersects(visible)) recycle(path);
    }
    auto source = dataSource();
    auto del = delegate();
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(weak_from_this().lock());
    for (size_t s = 0; s < sections_.size() && source; ++s) {
        const Section& section = sections_[s];
        for (size_t r = 0; r < section.rowY.size(); ++r) {
            const Rect rowRect(0, section.rowY[r], width, section.rowHeight[r]);
            if (!rowRect.intersects(visible)) continue;
            const IndexPath path = IndexPath::forRow(static_cast<int64_t>(r), static_cast<int64_t>(s));
            // This makes an empty entry for a row that has no cell yet, and that is how a fresh
            // row is recognised below.
            auto& cell = visibleCells_[path];
            const bool fresh = cell == nullptr;
            if (fresh) {
                cell = source->cellForRowAtIndexPath(*this, path);
                if (!cell) {
                    std::fprintf(stderr, "pf: table data source gave no cell for row %lld in section %lld\n",
                                 static_cast<long long>(r), static_cast<long long>(s));
                    // The empty entry must go, as other methods use the cells in visibleCells_
                    // without checking for null. The row is asked for again on the next pass.
                    visibleCells_.erase(path);
                    continue;
                }
                // A cell from the pool may come from another row, so its table, editing state,
                // delete control and selection are all set anew.
                cell->setTableView(weak);
                cell->setEditing(editing_);
                updateEditingControl(*cell, path);
                cell->setSelected(selected_.count(path) > 0);
                insertCellInRowOrder(cell, path);
            }
            cell->setFrame(rowRect);
            cell->layoutIfNeeded();
            // Told once per appearance, after the cell has its frame and has been laid out, so the
            // delegate sees it as it will be shown.
            if (fresh && del) del->willDisplayCell(*this, *cell, path);
        }
    }
    layoutSupplementaryViews(visible);
}

// The delegate's own view wins over the title. Null means that the section has neither, which the
// caller stores as well.
std::shared_ptr<View> TableView::makeSupplementaryView(int64_t section, bool header) {
    auto del = delegate();
    if (del) {
        auto view = header ? del->viewForHeaderInSection(*this, section) : del->viewForFooterInSection(*this, section);
        if (view) return view;
    }
    const Section& s = sections_[static_cast<size_t>(section)];
    const std::string& title = header ? s.headerTitle : s.footerTitle;
    if (title.empty()) return nullptr;
    // The title sits inset within a view that spans the table's width.
    const double width = bounds().width(), height = header ? s.headerHeight : s.footerHeight;
    auto container = std::make_shared<View>(Rect(0, 0, width, height));
    if (style_ == TableViewStyle::Plain) container->setBackgroundColor(Color(0.97, 0.97, 0.97));
    // At a width of 320 the label gets 305. The lower limit keeps its width from going negative in
    // a table narrower than the inset.
    auto label = std::make_shared<Label>(Rect(kTitleInset, 0, std::max(0.0, width - kTitleInset), height));
    // The container gets a new frame on every pass while the label is sized once, so the label has
    // to follow by autoresizing.
    label->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    label->setText(title);
    const bool plainHeader = header && style_ == TableViewStyle::Plain;
    label->setFont(Font::systemFont(plainHeader ? 17 : 13, plainHeader ? FontWeight::Semibold : FontWeight::Regular));
    label->setTextColor(Color(0.43, 0.43, 0.45));
    container->addSubview(label);
    return container;
}

void TableView::layoutSupplementaryViews(const Rect& visible) {
    const double width = bounds().width();
    auto place = [&](std::map<int64_t, std::shared_ptr<View>>& views, int64_t s, double y, double h, bool header) {
        const Rect rect(0, y, width, h);
        auto it = views.find(s);
        // Views that scroll out, or have no height, are dropped and not pooled; they are made
        // again when the section returns.
        if (h <= 0 || !rect.intersects(visible)) {
            if (it != views.end()) {
                if (it->second) it->second->removeFromSuperview();
                views.erase(it);
            }
            return;
        }
        if (it == views.end()) {
            auto view = makeSupplementaryView(s, header);
            // A null view is stored too. It records that the section has nothing to show, so the
            // delegate is not asked again on each pass while that area stays in sight.
            it = views.emplace(s, view).first;
            if (view) addSubview(view);
        }
        if (it->second) it->second->setFrame(rect);
    };
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        place(headerViews_, static_cast<int64_t>(s), section.headerY, section.headerHeight, true);
        place(footerViews_, static_cast<int64_t>(s), section.footerY, section.footerHeight, false);
    }
}

void TableView::insertCellInRowOrder(const std::shared_ptr<TableViewCell>& cell, IndexPath path) {
    // Cells sit in row order above the background view and beneath headers and footers.
    size_t index = backgroundView_ ? 1 : 0;
    const auto& views = subviews();
    for (size_t i = 0; i < views.size(); ++i) {
        auto* other = dynamic_cast<TableViewCell*>(views[i].get());
        if (!other || other == cell.get()) continue;
        const auto otherPath = indexPathForCell(*other);
        // The cell goes right after the last one with a smaller path. With the background, row 4,
        // row 6 and a header as subviews, row 5 starts from index 1, moves to 2 because of row 4,
        // and ends up between the two rows.
        if (otherPath && *otherPath < path) index = i + 1;
    }
    insertSubview(cell, index);
}

void TableView::recycle(IndexPath path) {
    auto it = visibleCells_.find(path);
    if (it == visibleCells_.end()) return;
    auto cell = it->second;
    // Taken out of the map before the delegate is told, so that a lookup of this path or cell from
    // the callback no longer finds it.
    visibleCells_.erase(it);
    // The button goes with the cell; otherwise the cell would show it again in its next row, and
    // confirming_ would stay set with nothing on screen to close.
    if (confirming_ == path) {
        cell->hideDeleteConfirmation();
        confirming_.reset();
    }
    cell->removeFromSuperview();
    if (auto del = delegate()) del->didEndDisplayingCell(*this, *cell, path);
    // Cells without an identifier can never be dequeued, so they are let go.
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAllCells() {
    for (const auto& path : indexPathsForVisibleRows()) recycle(path);
    for (auto* views : {&headerViews_, &footerViews_}) {
        for (auto& [section, view] : *views) {
            if (view) view->removeFromSuperview();
        }
        views->clear();
    }
}

// Old cells go first because their paths refer to the old layout. Selection is left alone, and
// cells made afterwards pick it up from selected_.
void TableView::refresh() {
    recycleAllCells();
    computeLayout();
    placeTableHeaderAndFooter();
    const Point maximum = maximumContentOffset(), minimum = minimumContentOffset();
    const Point offset = contentOffset();
    // Content that got shorter can leave the offset past its end. If it no longer fills the view,
    // the maximum may lie below the minimum, and then the minimum is used.
    if (offset.y > maximum.y) {
        setContentOffset({offset.x, std::max(minimum.y, maximum.y)});  // scrolled rows come in through didScroll
    }
    layoutVisibleRows();
}

void TableView::reloadData() {
    PF_REQUIRE_MAIN_THREAD();
    // Set before refresh(), since layoutVisibleRows() does nothing while the table is not loaded.
    loaded_ = true;
    hideDeleteConfirmation();
    selected_.clear();
    refresh();
}

void TableView::layoutSubviews() {
    // The first layout pass loads the data, so a table fills itself without an explicit
    // reloadData().
    if (!loaded_) {
        reloadData();
        return;
    }
    const double width = bounds().width();
    // A new width stretches the rows but does not ask for their heights again.
    if (contentSize().width != width) setContentSize({width, contentSize().height});
    placeTableHeaderAndFooter();
    layoutVisibleRows();
}

// ---- updates

void TableView::beginUpdates() {
    // Calls may nest. The outermost one notes the old row counts, and the deltas of all inner
    // calls add up against them.
    if (updateDepth_++ > 0) return;
    pendingRowDelta_.clear();
    pendingSectionDelta_ = 0;
    rowCountsBeforeUpdate_.clear();
    for (int64_t s = 0; s < numberOfSections(); ++s) rowCountsBeforeUpdate_.push_back(numberOfRowsInSection(s));
}

void TableView::endUpdates() {
    // Only the end that matches the outermost begin goes on, and an end without a begin is
    // ignored.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    auto source = dataSource();
    // A table that has not loaded yet will read the current counts when it does.
    if (!source || !loaded_) return;
    const int64_t sectionsNow = source->numberOfSectionsInTableView(*this);
    const int64_t sectionsBefore = static_cast<int64_t>(rowCountsBeforeUpdate_.size());
    bool consistent = sectionsNow == sectionsBefore + pendingSectionDelta_;
    // Rows are compared section by section when no sections came or went, since otherwise the old
    // section numbers no longer match the new ones. A section of 3 rows with two inserted and one
    // deleted must now report 4.
    if (consistent && pendingSectionDelta_ == 0) {
        for (int64_t s = 0; s < sectionsNow; ++s) {
            const int64_t expected = rowCountsBeforeUpdate_[static_cast<size_t>(s)] + pendingRowDelta_[s];
            if (source->numberOfRowsInSection(*this, s) != expected) consistent = false;
        }
    }
    if (!consistent) std::fprintf(stderr, "pf: table update does not match the data source's counts; reloading\n");
    // Both outcomes read everything anew from the data source, so a mismatch costs a message and
    // not a wrong display.
    refresh();
}

void TableView::applyUpdate(int64_t section, int64_t delta) { pendingRowDelta_[section] += delta; }

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    PF_REQUIRE_MAIN_THREAD();
    // Outside a batch this makes the call a batch of its own; inside one, the refresh waits for
    // the outer endUpdates().
    beginUpdates();
    std::vector<IndexPath> sorted = paths;
    std::sort(sorted.begin(), sorted.end());  // from the top: each path counts the rows inserted above it
    for (const auto& path : sorted) {
        applyUpdate(path.section, 1);
        std::set<IndexPath> shifted;
        for (IndexPath p : selected_) {
            // Selected rows at or below the new one move down. With row 2 selected, inserting rows
            // 1 and 3 moves it first to 3 and then to 4.
            if (p.section == path.section && p.row >= path.row) ++p.row;
            shifted.insert(p);
        }
        selected_ = std::move(shifted);
    }
    endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    PF_REQUIRE_MAIN_THREAD();
    beginUpdates();
    // The open button is remembered by path, which would name another row once the numbers shift.
    hideDeleteConfirmation();
    std::vector<IndexPath> sorted = paths;
    std::sort(sorted.rbegin(), sorted.rend());  // from the bottom, so earlier rows keep their numbers
    for (const auto& path : sorted) {
        applyUpdate(path.section, -1);
        std::set<IndexPath> shifted;
        for (IndexPath p : selected_) {
            if (p == path) continue;
            // A deleted row loses its selection and those below it move up. With row 5 selected,
            // deleting 4 and 2 moves it to 4 and then to 3.
            if (p.section == path.section && p.row > path.row) --p.row;
            shifted.insert(p);
        }
        selected_ = std::move(shifted);
    }
    endUpdates();
}

void TableView::insertSections(const std::set<int64_t>& sections, TableViewRowAnimation) {
    beginUpdates();
    pendingSectionDelta_ += static_cast<int64_t>(sections.size());
    // Selected paths hold section numbers that no longer fit, so the selection is dropped and not
    // shifted.
    selected_.clear();
    endUpdates();
}

void TableView::deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation) {
    beginUpdates();
    pendingSectionDelta_ -= static_cast<int64_t>(sections.size());
    selected_.clear();
    endUpdates();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    PF_REQUIRE_MAIN_THREAD();
    if (!loaded_) return;
    // Without a cell the row counts as fresh, so the next layout asks the data source for it
    // again.
    for (const auto& path : paths) recycle(path);
    // Heights may have changed with the content, so all positions are computed again. Within a
    // batch, endUpdates() does this.
    if (updateDepth_ == 0) {
        computeLayout();
        layoutVisibleRows();
    }
}

void TableView::reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation) {
    if (!loaded_) return;
    for (const auto& path : indexPathsForVisibleRows()) {
        if (sections.count(path.section)) recycle(path);
    }
    // The refresh also replaces headers and footers, whose titles may have changed.
    if (updateDepth_ == 0) refresh();
}

// ---- cells

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reusePool_.find(identifier);
    if (it == reusePool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->setSelected(false);
    cell->prepareForReuse();
    return cell;
}

void TableView::registerCellFactory(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory) {
    factories_[identifier] = std::move(factory);
}

// Tries the pool, then the registered factory, and finally makes a default cell with this
// identifier so that it can be pooled later. The path has no influence.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier, IndexPath) {
    if (auto cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
    auto it = factories_.find(identifier);
    if (it != factories_.end() && it->second) return it->second();
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath) const {
    auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [path, cell] : visibleCells_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visibleCells_) paths.push_back(path);
    return paths;
}

// Compares by address among the cells on display. A recycled cell has no path, which is why late
// taps and swipes from it are ignored.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, visible] : visibleCells_) {
        if (visible.get() == &cell) return path;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        for (size_t r = 0; r < section.rowY.size(); ++r) {
            // The top edge belongs to the row and the bottom edge to the next: with rows of 44 at
            // 28 and 72, y = 72 is the second row. Just y counts, and points on headers or footers
            // give no row.
            if (point.y >= section.rowY[r] && point.y < section.rowY[r] + section.rowHeight[r]) {
                return IndexPath::forRow(static_cast<int64_t>(r), static_cast<int64_t>(s));
            }
        }
    }
    return std::nullopt;
}

// Paths outside the computed layout give a default Rect, which scrollToRowAtIndexPath() takes as a
// reason to do nothing.
Rect TableView::rectForRowAtIndexPath(IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= numberOfSections()) return {};
    const Section& section = sections_[static_cast<size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(section.rowY.size())) return {};
    const size_t r = static_cast<size_t>(indexPath.row);
    return Rect(0, section.rowY[r], bounds().width(), section.rowHeight[r]);
}

Rect TableView::rectForHeaderInSection(int64_t s) const {
    if (s < 0 || s >= numberOfSections()) return {};
    const Section& section = sections_[static_cast<size_t>(s)];
    return Rect(0, section.headerY, bounds().width(), section.headerHeight);
}

// Null as well for a section whose header is out of sight or that has none.
std::shared_ptr<View> TableView::headerViewForSection(int64_t section) const {
    auto it = headerViews_.find(section);
    return it == headerViews_.end() ? nullptr : it->second;
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated) {
    const Rect row = rectForRowAtIndexPath(indexPath);
    if (row.isEmpty()) return;
    const double height = bounds().height();
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::Top: y = row.minY() - contentInset().top; break;
        // A row from 1000 to 1044 in a view 400 high gives 1022 - 200 = 822, limited below to the
        // offsets the content allows.
        case TableViewScrollPosition::Middle: y = row.midY() - height / 2; break;
        case TableViewScrollPosition::Bottom: y = row.maxY() - height; break;
        case TableViewScrollPosition::None: scrollRectToVisible(row, animated); return;
    }
    const Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    setContentOffset({contentOffset().x, std::clamp(y, minimum.y, maximum.y)}, animated);
}

// ---- selection

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position) {
    if (!allowsMultipleSelection_ || !indexPath) {
        // Loops over a copy, as deselectRowAtIndexPath() erases from selected_.
        for (const auto& path : std::set<IndexPath>(selected_)) deselectRowAtIndexPath(path, animated);
    }
    if (!indexPath) return;
    // Stored even when the row is out of sight; its cell is marked once layoutVisibleRows()
    // creates it.
    selected_.insert(*indexPath);
    if (auto cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated) {
    selected_.erase(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // With several rows selected, this is the first in path order, not the one chosen first.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

// ---- touches reported by cells

bool TableView::shouldHighlight(TableViewCell& cell) {
    const auto path = indexPathForCell(cell);
    // No highlight while a delete button is open, because the tap will just close it.
    if (!path || confirming_ || !(editing_ ? allowsSelectionDuringEditing_ : allowsSelection_)) return false;
    auto del = delegate();
    return !del || del->shouldHighlightRowAtIndexPath(*this, *path);
}

// An open delete button uses up the tap. Otherwise a selected row is deselected if several may be
// selected, and any other tap selects, reporting each row that loses its selection before the new
// one.
void TableView::cellTapped(TableViewCell& cell) {
    const auto path = indexPathForCell(cell);
    if (!path) return;
    if (confirming_) {
        hideDeleteConfirmation();
        return;
    }
    if (!(editing_ ? allowsSelectionDuringEditing_ : allowsSelection_)) return;
    auto del = delegate();
    if (allowsMultipleSelection_ && selected_.count(*path)) {
        deselectRowAtIndexPath(*path, false);
        if (del) del->didDeselectRowAtIndexPath(*this, *path);
        return;
    }
    // The delegate may answer with a different row, which is then selected in place of the tapped
    // one, or with none to refuse.
    const auto target = del ? del->willSelectRowAtIndexPath(*this, *path) : path;
    if (!target) return;
    if (!allowsMultipleSelection_) {
        for (const auto& old : std::set<IndexPath>(selected_)) {
            // A row tapped again stays selected and is still reported as selected.
            if (old == *target) continue;
            deselectRowAtIndexPath(old, false);
            if (del) del->didDeselectRowAtIndexPath(*this, old);
        }
    }
    selected_.insert(*target);
    if (auto selectedCell = cellForRowAtIndexPath(*target)) selectedCell->setSelected(true);
    if (del) del->didSelectRowAtIndexPath(*this, *target);
}

void TableView::cellSwiped(TableViewCell& cell, bool leftward) {
    const auto path = indexPathForCell(cell);
    if (!path) return;
    if (!leftward) {
        hideDeleteConfirmation();
        return;
    }
    if (!canDeleteRow(*path)) return;
    auto del = delegate();
    // Closes any other row's button first, so that at most one is open and confirming_ describes
    // it.
    hideDeleteConfirmation();
    confirming_ = path;
    const std::string title = del ? del->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, *path) : "Delete";
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(weak_from_this().lock());
    const IndexPath row = *path;
    // The button keeps the table weakly and the path by value, so pressing it after the table is
    // gone does nothing.
    cell.showDeleteConfirmation(title, [weak, row] {
        if (auto self = weak.lock()) self->commitDelete(row);
    });
}

// The row is not removed here: the data source has to change its data and then tell the table.
void TableView::commitDelete(IndexPath indexPath) {
    hideDeleteConfirmation();
    if (auto source = dataSource()) source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, indexPath);
}

void TableView::hideDeleteConfirmation() {
    if (!confirming_) return;
    // The row may have no cell on display; confirming_ is cleared either way, so that taps select
    // again.
    if (auto cell = cellForRowAtIndexPath(*confirming_)) cell->hideDeleteConfirmation();
    confirming_.reset();
}

void TableView::accessoryTapped(TableViewCell& cell) {
    const auto path = indexPathForCell(cell);
    auto del = delegate();
    if (path && del) del->accessoryButtonTappedForRowWithIndexPath(*this, *path);
}

// The scroll view's part is added with its leading space only if there is one.
std::string TableView::dumpState() const {
    std::ostringstream out;
    out << "sections=" << sections_.size();
    const std::string scroll = ScrollView::dumpState();
    if (!scroll.empty()) out << ' ' << scroll;
    if (editing_) out << " editing";
    return out.str();
}

}  // namespace pf
