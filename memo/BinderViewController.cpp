/*
 * Runs the screen that lists the binders. Each appearance starts a listing on a global queue;
 * applyListing receives it on the main queue, makes the newest binder current, sorts the rows and
 * reloads the table. fillerArray_ keeps the full listing while dataArray_ holds the rows shown, so
 * a search filters the first into the second. The row menu stores its record in
 * currentLogBinderItem_, and the answers of the sheet and dialogs pass through actionSheetTag and
 * alertViewTag to a rename or delete, which ends in a new listing.
 */
#include "memo/BinderViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "memo/BinderDefaulteHeader.h"
#include "memo/BinderMemoListViewController.h"
#include "memo/BinderOperations.h"
#include "memo/BinderRows.h"
#include "memo/MemoCreateViewController.h"
#include "memo/MemoNameDialog.h"
#include "memo/MemoNameField.h"
#include "memo/QVBinderViewCell.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace qv {

namespace {

std::shared_ptr<CalendarDataManager> binderHub() { return commonAppDelegate::calDataManger(); }

std::string newNoteTitle() { return pf::format("%@ %@", pf::localized("binder_new_note"), pf::localized("greater_than")); }

}  // namespace

BinderViewController::BinderViewController() {
    if (initialized_) return;
    initialized_ = true;
    setHidesBottomBarWhenPushed(true);
    setTitle(pf::localized("binder_title_binders"));
    dataArray_.reserve(3);
}

std::weak_ptr<BinderViewController> BinderViewController::weakSelf() {
    // shared_from_this needs an owning shared_ptr, so this cannot be called from the constructor;
    // loadView is the first to use it.
    return std::static_pointer_cast<BinderViewController>(shared_from_this());
}

void BinderViewController::loadView() {
    QVViewController::loadView();
    const double width = CommonAppConfig::getScreenWidth();
    // The screen owns the header and table whose callbacks are set below. Strong captures would
    // form a cycle and keep the screen alive.
    const auto weak = weakSelf();
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::BarButtonSystemItem::Search, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->searchBinder();
        }));
    headerView_ = std::make_shared<BinderDefaulteHeader>(width);
    headerView_->binderDefaultTitle()->setTextColor(QVCommon::dynamicBlackColor());
    headerView_->setLinkTitle(newNoteTitle());
    headerView_->binderDefaultBtn()->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->newMemo();
    });
    view()->addSubview(headerView_);
    // One point is left free under the 44-point header: in a view 600 high the table starts at 45
    // and is 555 high, ending at the bottom edge.
    tableView_ = std::make_shared<pf::TableView>(
        pf::Rect(0, BinderDefaulteHeader::kHeight + 1, width, view()->bounds().size.height - BinderDefaulteHeader::kHeight - 1));
    tableView_->setDataSource(weak);
    tableView_->setDelegate(weak);
    tableView_->setRowHeight(BinderRows::kRowHeight);
    tableView_->setAccessibilityLabel("binder-table");
    view()->addSubview(tableView_);
}

void BinderViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

// Listing on each appearance also picks up changes made on a screen pushed from here, once the
// user comes back.
void BinderViewController::viewDidAppear(bool /*animated*/) { refreshDataBackGroud(); }

// ---- the listing

void BinderViewController::refreshDataBackGroud() {
    commonAppDelegate::showActivitor();
    ++pendingRefreshes_;
    // The worker gets a copy of the path and a weak reference, so it touches no member of the
    // screen from the other thread.
    pf::DispatchQueue::global()->async([path = homeDirPath_, weak = weakSelf()] {
        FileInfoList binders = BinderOperations::listBinderFolders(path);
        pf::DispatchQueue::main()->async([weak, binders = std::move(binders)]() mutable {
            // Hidden before the screen is looked up, so the overlay shown at the start goes away
            // even when the screen no longer exists.
            commonAppDelegate::hideActivitor();
            if (const auto self = weak.lock()) self->applyListing(std::move(binders));
        });
    });
}

void BinderViewController::applyListing(FileInfoList binders) {
    // Matches the increment made when the refresh was started.
    --pendingRefreshes_;
    const auto hub = binderHub();
    if (!binders.empty()) {
        // This first sort only finds the newest binder; the sort further down sets the order
        // shown. With Alpha saved at 10:00 and Beta at 12:00, Beta becomes current and fills the
        // header, while sort type 0 still lists Alpha first.
        BinderRows::sortNewestFirst(binders);
        const std::string newest = BinderRows::shownName(*binders.front());
        if (hub) hub->currentBinderName = newest;
        setHeaderTitle(newest);
    } else {
        // A failed listing arrives as an empty list too, so it also clears the current binder. The
        // header then shows the default name, but the hub holds none.
        if (hub) hub->currentBinderName.reset();
        setHeaderTitle(pf::localized("word_default_binder"));
    }
    BinderRows::sortBinders(binders, hub ? hub->binderSortType : BinderRows::kSortNewestFirst);
    // Copied before the move on the next line; the other way round the copy would be taken from a
    // moved-from list.
    fillerArray_ = binders;
    dataArray_ = std::move(binders);
    refreshView();
}

void BinderViewController::setHeaderTitle(const std::string& title) {
    if (headerView_) headerView_->binderDefaultTitle()->setText(title);
}

void BinderViewController::refreshView() {
    if (tableView_) tableView_->reloadData();
}

// ---- rows

int64_t BinderViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(dataArray_.size());
}

double BinderViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return BinderRows::kRowHeight;
}

std::shared_ptr<pf::TableViewCell> BinderViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                               pf::IndexPath indexPath) {
    // A row outside the list gets a blank cell, so a stale index never reads past the end.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArray_.size())) {
        return std::make_shared<pf::TableViewCell>();
    }
    const auto& record = *dataArray_[static_cast<size_t>(indexPath.row)];
    const auto weak = weakSelf();
    // The row number goes in as the last argument; optionClick later takes the row from the
    // button's tag.
    return QVBinderViewCell::folderListCellFromTableView(
        table, BinderRows::shownName(record), BinderRows::dateLine(record, "binder_update_time"), "",
        [weak](pf::Button& button) {
            if (auto self = weak.lock()) self->optionClick(button);
        },
        indexPath.row);
}

void BinderViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArray_.size())) return;
    // Set before the push, because the memo list shows the hub's current binder when it appears.
    if (const auto hub = binderHub()) hub->currentBinderName = BinderRows::shownName(*dataArray_[static_cast<size_t>(indexPath.row)]);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<BinderMemoListViewController>(), true);
    }
}

void BinderViewController::newMemo() {
    auto editor = std::make_shared<MemoCreateViewController>();
    editor->setBackButtonTitle(pf::localized("word_binder_book"));
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

// ---- search

void BinderViewController::searchBinder() {
    // The bar is built once and kept. On later openings it still holds the last search text, so
    // only then is it cleared.
    const bool first = !searchBar_;
    if (first) searchBar_ = BinderRows::makeSearchBar(CommonAppConfig::getScreenWidth(), "word_binder_search", weakSelf());
    BinderRows::showSearchBar(*view(), searchBar_, !first);
}

void BinderViewController::searchBarSearchButtonClicked(pf::SearchBar& bar) {
    (void)bar.resignFirstResponder();
    const std::string text = bar.text();
    FileInfoList hits;
    // Searches the full listing and not the rows on show, so a second search is not narrowed by
    // the first. The match is an exact, case-sensitive part of the shown name: "or" finds "Work",
    // "work" does not. An empty text finds every binder.
    for (const auto& record : fillerArray_) {
        if (BinderRows::shownName(*record).find(text) != std::string::npos) hits.push_back(record);
    }
    const auto hub = binderHub();
    // A hit becomes current only while the hub has no binder; an existing choice is left alone.
    // The first hit is the top one in the order shown.
    if (!hits.empty() && hub && !hub->currentBinderName) {
        hub->currentBinderName = BinderRows::shownName(*hits.front());
        setHeaderTitle(*hub->currentBinderName);
    }
    dataArray_ = std::move(hits);
    refreshView();
}

void BinderViewController::searchBarCancelButtonClicked(pf::SearchBar& bar) {
    (void)bar.resignFirstResponder();
    // Only taken out of the view; searchBar_ still holds it for the next search.
    bar.removeFromSuperview();
    // The full list comes back through a new listing, which also picks the current binder anew.
    refreshDataBackGroud();
}

// ---- the row menu, rename and delete

void BinderViewController::optionClick(const pf::Button& button) {
    const int64_t row = button.tag();
    // The tag may date from before a reload that shortened the list, so it is checked first.
    if (row < 0 || row >= static_cast<int64_t>(dataArray_.size())) return;
    // Keeps the record and not the row number, since a refresh may reorder the list while the menu
    // or a dialog is open.
    currentLogBinderItem_ = dataArray_[static_cast<size_t>(row)];
    const auto weak = weakSelf();
    // Makes one handler per choice: 0 renames, 1 asks about deleting, and -1 is the cancel button,
    // which actionSheetTag ignores.
    const auto answer = [weak](int64_t index) {
        return [weak, index] {
            if (auto self = weak.lock()) self->actionSheetTag(kSheetTag, index);
        };
    };
    SheetView::sheetWithTitle("", "", {pf::localized("menu_file_rename"), pf::localized("menu_file_delete")},
                              {answer(0), answer(1)}, pf::localized("button_cancel_japanese"), answer(-1));
}

void BinderViewController::actionSheetTag(int64_t tag, int64_t buttonIndex) {
    if (tag != kSheetTag) return;
    if (buttonIndex == 0) return binderRename();
    if (buttonIndex != 1) return;
    const auto weak = weakSelf();
    // Nothing is deleted yet: the OK handler leads on to deleteBinder, and cancel has no handler.
    AlertView::alertWithTitle(pf::localized("alert"), pf::localized("delete_binder_confirm"), pf::localized("alert_ok"),
                              [weak] {
                                  if (auto self = weak.lock()) self->alertViewTag(kDeleteTag, 0, nullptr);
                              },
                              pf::localized("alert_cancel"), nullptr);
}

void BinderViewController::binderRename() {
    if (!currentLogBinderItem_) return;
    const auto weak = weakSelf();
    MemoNameDialog::open({"binder_title_rename_binder", "binder_rename_binder_enter_new_name", "",
                          BinderRows::shownName(*currentLogBinderItem_), true, true},
                         weak, [weak](pf::TextField& field) {
                             const auto self = weak.lock();
                             if (!self) return;
                             // The key must match the one alertViewTag looks up. The map lives
                             // only for this call, so the pointer must not be kept.
                             const pf::StringMap option{{"TEXTFIELD_RENAME", field.text()}};
                             self->alertViewTag(kRenameTag, 0, &option);
                         });
}

// Common end of both dialogs; index 0 means confirmed. A delete needs no option, while a rename
// needs the typed text and a chosen record, and stops quietly without them.
void BinderViewController::alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) {
    if (buttonIndex != 0) return;
    if (tag == kDeleteTag) return deleteBinder();
    if (tag != kRenameTag || !option || !currentLogBinderItem_) return;
    const auto typed = option->find("TEXTFIELD_RENAME");
    if (typed == option->end()) return;
    const pf::StringMap check{{"isBinderRename", "1"}};
    // A name that fails the check ends the rename here, before any request is sent.
    if (!Path::checkFileName(typed->second, true, &check)) return;
    // renameBinder shows no overlay of its own, unlike createBinder, so it is wrapped here.
    commonAppDelegate::showActivitor();
    (void)BinderOperations::renameBinder(typed->second, BinderRows::shownName(*currentLogBinderItem_));
    commonAppDelegate::hideActivitor();
    // Runs after a failed rename as well, so the rows follow the server's listing and not the
    // typed name.
    refreshDataBackGroud();
}

void BinderViewController::deleteBinder() {
    if (!currentLogBinderItem_) return;
    (void)BinderOperations::deleteBinders(fileInformation::textOf(currentLogBinderItem_->uk), BinderOperations::kBinderDepth);
    // The current name may be that of the deleted binder, so it is cleared first; the listing that
    // follows makes the newest remaining one current.
    if (const auto hub = binderHub()) hub->currentBinderName.reset();
    refreshDataBackGroud();
}

bool BinderViewController::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                         const std::string& replacement) {
    // The same rule the header strip applies, so names edited through either delegate meet one
    // limit.
    return MemoNameField::shouldChange(field, range, replacement);
}

}  // namespace qv
