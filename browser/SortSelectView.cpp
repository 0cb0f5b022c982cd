/*
 * Draws the sort picker as a table and reports taps through two weakly held delegates. The owner
 * fills dataArray and selectedSort before the table loads its rows; the row constants then shift
 * between table rows and item positions, both when cells are built and when a tap is handled.
 * Choosing a row changes nothing here: the owner stores the sort and closes the picker.
 */
#include "browser/SortSelectView.h"

#include "browser/SortMenuItems.h"
#include "browser/SortSelectViewDelegate.h"
#include "browser/SortSelectViewDelegate2.h"
#include "common/QVCommon.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace qv {

namespace {

constexpr int64_t kHeaderRow = 0;
constexpr int64_t kCancelRow = 1;
constexpr int64_t kFirstItemRow = 2;

}  // namespace

// The table is wired here and not in the constructor because it needs a shared_ptr to the picker,
// which does not exist until construction is over. A picker made directly has no table, and
// setTableViewFrame would dereference null.
std::shared_ptr<SortSelectView> SortSelectView::create(pf::Rect frame) {
    auto picker = std::make_shared<SortSelectView>(frame);
    picker->tableView_ = std::make_shared<pf::TableView>(pf::Rect{});
    picker->tableView_->setDelegate(picker);
    picker->tableView_->setDataSource(picker);
    picker->addSubview(picker->tableView_);
    return picker;
}

SortSelectView::SortSelectView(pf::Rect frame) : pf::View(frame) {}

void SortSelectView::setTableViewFrame(pf::Size size) { tableView_->setFrame({0, 0, size.width, size.height}); }

int64_t SortSelectView::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(dataArray.size()) + kFirstItemRow;
}

std::shared_ptr<pf::TableViewCell> SortSelectView::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        auto label = std::make_shared<pf::Label>();
        label->setTag(kLabelTag);
        label->setTextAlignment(pf::TextAlignment::Center);
        cell->contentView()->addSubview(label);
    }
    // A reused cell already holds its label, so it is found again by tag; the frame is set each
    // time because the table's width may have changed.
    const auto label = std::static_pointer_cast<pf::Label>(cell->contentView()->viewWithTag(kLabelTag));
    label->setFrame({0, 0, table.bounds().size.width, kRowHeight});
    // Cleared first, since a reused cell may still show the check mark of the item it displayed
    // before.
    cell->setAccessoryType(pf::TableViewCellAccessoryType::None);
    if (indexPath.row == kHeaderRow) {
        label->setText(pf::localized("word_sort_change"));
        label->setTextColor(pf::Color::fromRgb255(142, 142, 147));
        label->setFont(pf::Font::systemFont(14));
        return cell;
    }
    label->setFont(pf::Font::systemFont(20));
    if (indexPath.row == kCancelRow) {
        label->setText(pf::localized("alert_cancel"));
        label->setTextColor(pf::Color(1, 0, 0));
        return cell;
    }
    // Row 2 is item 0; at() throws if the table asks for a row that dataArray no longer has.
    const std::string& item = dataArray.at(static_cast<size_t>(indexPath.row - kFirstItemRow));
    label->setText(item);
    label->setTextColor(themeBlueColor());
    if (SortMenuItems::isItemOfCode(item, selectedSort)) cell->setAccessoryType(pf::TableViewCellAccessoryType::Checkmark);
    return cell;
}

void SortSelectView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (indexPath.row == kCancelRow) {
        if (const auto delegate = delegateSortSelectView2.lock()) delegate->cancelSort2();
        return;
    }
    const int64_t item = indexPath.row - kFirstItemRow;
    // The header row gives item -2 and is ignored here, as is a row past the end of a list that
    // has since shrunk.
    if (item < 0 || item >= static_cast<int64_t>(dataArray.size())) return;
    if (const auto delegate = delegateSortSelectView.lock()) delegate->selectSort(dataArray[static_cast<size_t>(item)]);
}

}  // namespace qv
