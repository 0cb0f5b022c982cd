/*
 * Lets the person edit a list of companions, or choose one substitute owner, and hands the result
 * to a delegate on closing. The two factories fix userType_, which decides the titles, how picked
 * people join the list and which delegate method is called. The table reads directly from
 * tableViewDataSource_; didSelectUser and the deletion of a row change that list, and the delegate
 * hears of the changes only in backToEventEditView.
 */
#include "calendar/CompanionViewController.h"

#include "storage/schedule/CompanionInfo.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace qv {

// The list is taken by value, so adding or removing rows here leaves the caller's list as it was.
// The records themselves are shared with the caller.
CompanionViewController::CompanionViewController(int64_t userType, Companions listed)
    : userType_(userType), tableViewDataSource_(std::move(listed)) {}

std::shared_ptr<CompanionViewController> CompanionViewController::initWithCompanion(const Companions& companions) {
    auto screen = std::shared_ptr<CompanionViewController>(new CompanionViewController(kCompanions, companions));
    screen->setTitle(pf::localized("word_companion_select"));
    return screen;
}

std::shared_ptr<CompanionViewController> CompanionViewController::initWithSubstitution(
    const std::shared_ptr<CompanionInfo>& substitute) {
    Companions listed;
    // A null substitute, or one whose isEmpty is true, gives a table without rows instead of a
    // blank row, and closing then reports null.
    if (substitute && !substitute->isEmpty()) listed.push_back(substitute);
    auto screen = std::shared_ptr<CompanionViewController>(new CompanionViewController(kSubstitute, std::move(listed)));
    screen->setTitle(pf::localized("word_owner_select"));
    return screen;
}

CompanionViewController::~CompanionViewController() {
    tableViewDataSource_.clear();
    companionDelegate_.reset();
}

unsigned CompanionViewController::supportedInterfaceOrientations() const { return pf::InterfaceOrientationMaskPortrait; }

void CompanionViewController::loadView() {
    // The list starts below the navigation bar.
    setEdgesForExtendedLayout(pf::RectEdgeNone);
    pf::ViewController::loadView();
    view()->setAccessibilityLabel("CompanionViewController");
    // This screen owns its navigation item and through it the buttons, so handlers holding a
    // shared pointer would form a cycle and the screen would never be released.
    const std::weak_ptr<CompanionViewController> weak =
        std::static_pointer_cast<CompanionViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("word_close"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto alive = weak.lock()) alive->backToEventEditView();
        }));
    // Both modes run the same handler. The caption differs because picked companions are added to
    // the list, while a picked substitute replaces the one listed.
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized(userType_ == kCompanions ? "button_add" : "button_select"), pf::BarButtonItemStyle::Plain,
        [weak](pf::BarButtonItem&) {
            if (auto alive = weak.lock()) alive->addNewCompanion();
        }));
    companionTableView_ = std::make_shared<pf::TableView>(pf::Rect(pf::Point{}, view()->bounds().size),
                                                          pf::TableViewStyle::Plain);
    companionTableView_->setAccessibilityLabel("companion-list");
    companionTableView_->setSeparatorInset(pf::EdgeInsets{});
    companionTableView_->setDataSource(weak);
    companionTableView_->setDelegate(weak);
    view()->addSubview(companionTableView_);
}

void CompanionViewController::viewDidAppear(bool animated) {
    pf::ViewController::viewDidAppear(animated);
    if (companionTableView_) companionTableView_->reloadData();
}

// A tap does nothing when the seam supplies no department list or this screen is not inside a
// navigation controller.
void CompanionViewController::addNewCompanion() {
    const auto departments = CompanionPickSeam::makeDepartmentList();
    const auto navigation = navigationController();
    if (departments && navigation) navigation->pushViewController(departments, true);
}

void CompanionViewController::didSelectUser(const std::vector<std::shared_ptr<CompanionInfo>>& records) {
    if (userType_ == kSubstitute) {
        // The list is replaced as a whole, so an empty pick clears the substitute. Of several
        // records the table lists them all, but closing reports just the first.
        tableViewDataSource_ = records;
    } else if (userType_ == kCompanions) {
        for (const auto& record : records) {
            if (!record) continue;
            // The search covers records added earlier in this same loop, so duplicates within one
            // pick are dropped too: with A and B listed, picking B, C, C leaves A, B, C.
            const bool listed = std::any_of(tableViewDataSource_.begin(), tableViewDataSource_.end(), [&](const auto& one) {
                return one && one->isEqualToCompanionInfo(*record);
            });
            if (!listed) tableViewDataSource_.push_back(record);
        }
    }
    if (companionTableView_) companionTableView_->reloadData();
}

// The delegate is held weakly. If it is gone the edits are dropped, but the screen still closes.
void CompanionViewController::backToEventEditView() {
    if (auto delegate = companionDelegate_.lock()) {
        if (userType_ == kSubstitute) {
            // Calling front on an empty vector is undefined, hence the test. Null tells the
            // delegate that the row was deleted or no one was chosen.
            delegate->refreshSubstitution(tableViewDataSource_.empty() ? nullptr : tableViewDataSource_.front());
        } else if (userType_ == kCompanions) {
            delegate->refreshCompanion(tableViewDataSource_);
        }
    }
    dismissViewControllerAnimated(true);
}

int64_t CompanionViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(tableViewDataSource_.size());
}

std::shared_ptr<pf::TableViewCell> CompanionViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                 pf::IndexPath indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("companion");
    if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, "companion");
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    const size_t row = static_cast<size_t>(indexPath.row);
    // For a negative row the cast above wraps to a huge number, but the sign test comes first, so
    // it is never used as an index. A null record or a missing user_nm shows as blank text.
    const bool known = indexPath.row >= 0 && row < tableViewDataSource_.size() && tableViewDataSource_[row];
    // The text is set even when it is blank, because a reused cell still carries the name from its
    // earlier row.
    cell->textLabel()->setText(known ? tableViewDataSource_[row]->user_nm.value_or("") : std::string());
    return cell;
}

double CompanionViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

void CompanionViewController::didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
}

// Offers deletion for the rows in both modes; commitEditingStyle then carries it out.
pf::TableViewCellEditingStyle CompanionViewController::editingStyleForRowAtIndexPath(pf::TableView& /*table*/,
                                                                                    pf::IndexPath /*indexPath*/) {
    return pf::TableViewCellEditingStyle::Delete;
}

void CompanionViewController::commitEditingStyle(pf::TableView& table, pf::TableViewCellEditingStyle style,
                                                 pf::IndexPath indexPath) {
    if (style != pf::TableViewCellEditingStyle::Delete) return;
    // A row outside the list is ignored, since erasing at or past the end is undefined.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= tableViewDataSource_.size()) return;
    // The record goes first, so that numberOfRowsInSection already gives the smaller count when
    // the table removes the row. In the reverse order the table and the list would disagree.
    tableViewDataSource_.erase(tableViewDataSource_.begin() + indexPath.row);
    table.deleteRowsAtIndexPaths({indexPath}, pf::TableViewRowAnimation::Bottom);
}

}  // namespace qv
