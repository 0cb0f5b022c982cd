/*
 * Fills one table from two sources, a month folder's listing and a binder-wide title search, which
 * replace each other's rows. Both follow the same path: the main thread shows the activity overlay
 * and counts the request, a global queue does the blocking call, and the main queue hides the
 * overlay, sorts the answer and reloads the table. The search flag decides which of the two runs
 * again when the screen reappears. Row taps and the option menu first store the chosen memo in
 * currentFile_, which the open and delete steps then read.
 */
#include "memo/MemoListViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "memo/BinderDefaulteHeader.h"
#include "memo/BinderMemoFile.h"
#include "memo/BinderOperations.h"
#include "memo/BinderRows.h"
#include "memo/FormerMemoViewController.h"
#include "memo/MemoCreateViewController.h"
#include "memo/QVBinderViewCell.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/Font.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

// Empty when there is no hub or no binder is chosen. It is read afresh on each call, so callers
// follow a change of binder.
std::string currentBinder() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->currentBinderName.value_or("") : std::string();
}

std::string newNoteLink() { return pf::format("%@ %@", pf::localized("binder_new_note"), pf::localized("greater_than")); }

}  // namespace

MemoListViewController::MemoListViewController() {
    if (initialized_) return;
    initialized_ = true;
    // Listings keep using this path until setHomeDirPath replaces it, whereas the header title and
    // the search ask for the current binder each time.
    homeDirPath_ = currentMonthPath();
    setHidesBottomBarWhenPushed(true);
    setTitle(pf::localized("binder_title_notes"));
    dataArray_.reserve(3);
}

// Joins memo area, binder and month with slashes. An empty binder name leaves an empty middle
// part, as in "area//month". The path is unescaped here; refreshDataBackGroud escapes it just
// before the request.
std::string MemoListViewController::currentMonthPath() {
    return pf::format("%@/%@/%@", std::string(BinderMemoFile::kMemoAreaFolder), currentBinder(),
                      Path::partialCurrentMouthPathFromDate());
}

// Needs a shared_ptr owner, so it cannot be used in the constructor. Callbacks hold this weak
// pointer because the screen owns the views that store them; a strong one would form a cycle and
// keep the screen alive.
std::weak_ptr<MemoListViewController> MemoListViewController::weakSelf() {
    return std::static_pointer_cast<MemoListViewController>(shared_from_this());
}

void MemoListViewController::loadView() {
    QVViewController::loadView();
    const double width = CommonAppConfig::getScreenWidth();
    const auto weak = weakSelf();
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::BarButtonSystemItem::Search, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->memoSearch();
        }));
    // The table starts one point below the header and loses the same amount in height, so it ends
    // at the view's bottom edge: with a view of 500 and a header of 60 it would start at 61 and be
    // 439 high.
    tableView_ = std::make_shared<pf::TableView>(
        pf::Rect(0, BinderDefaulteHeader::kHeight + 1, width, view()->bounds().size.height - BinderDefaulteHeader::kHeight - 1));
    tableView_->setDataSource(weak);
    tableView_->setDelegate(weak);
    tableView_->setRowHeight(BinderRows::kRowHeight);
    tableView_->setAccessibilityLabel("memo-table");
    view()->addSubview(tableView_);
    headerView_ = std::make_shared<BinderDefaulteHeader>(width);
    headerView_->binderDefaultTitle()->setText(currentBinder());
    headerView_->setLinkTitle(newNoteLink());
    headerView_->binderDefaultBtn()->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->newMemo();
    });
    view()->addSubview(headerView_);
    // Comes last because the footer is attached to tableView_, which must exist by then. The call
    // is virtual, so a subclass can supply another footer.
    addTableFooter();
}

void MemoListViewController::addTableFooter() {
    const double width = CommonAppConfig::getScreenWidth();
    auto footer = std::make_shared<pf::View>(pf::Rect(0, 0, width, BinderRows::kRowHeight));
    auto line = std::make_shared<pf::View>(pf::Rect(15, 0, width, 1));
    line->setBackgroundColor(pf::Color(0.5, 0.5, 0.5, 0.3));
    // The button starts at 15 and is 15 narrower than the screen, so it ends at the right edge: at
    // a width of 320 it spans 15 to 320.
    auto former = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(15, 1, width - 15, 42));
    former->setBackgroundColor(pf::Color::clear());
    former->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    former->setTitle(pf::localized("get_former_memo"));
    former->setAccessibilityLabel("get_former_memo");
    former->titleLabel().setFont(pf::Font::systemFont(14));
    former->setTitleColor(themeBlueColor());
    former->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->getFormerMemo();
    });
    footer->addSubview(line);
    footer->addSubview(former);
    tableView_->setTableFooterView(footer);
}

void MemoListViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void MemoListViewController::viewDidAppear(bool /*animated*/) {
    // The binder may have changed while another screen was on top, so the title is set again on
    // each appearance.
    if (headerView_) headerView_->binderDefaultTitle()->setText(currentBinder());
    // Set by getFormerMemo when it leaves during a search. It has to be handled before the search
    // test below, so that this return drops the search and loads the month listing; clearing it
    // makes that happen once.
    if (isNeedRefresh2_) {
        isNeedRefresh2_ = false;
        leaveSearchBar();
        isSearchResultStatus_ = false;
    }
    if (isSearchResultStatus_) return doSearchText(searchKey_);
    refreshDataBackGroud();
}

// ---- rows

FileInfoList MemoListViewController::dataArray() const {
    std::lock_guard hold(rowsMutex_);
    return dataArray_;
}

// Gives null for a row outside the current list, which callers must check, since a button or index
// path can outlast the rows it was made for. The returned shared_ptr keeps the memo alive after
// the lock is released, even if the rows are replaced.
std::shared_ptr<fileInformation> MemoListViewController::rowAt(int64_t row) const {
    std::lock_guard hold(rowsMutex_);
    if (row < 0 || row >= static_cast<int64_t>(dataArray_.size())) return nullptr;
    return dataArray_[static_cast<size_t>(row)];
}

void MemoListViewController::replaceRows(FileInfoList rows) {
    // Declared outside the locked block so that the previous rows are destroyed after the mutex is
    // released, which keeps the lock short.
    FileInfoList old;
    {
        std::lock_guard hold(rowsMutex_);
        old.swap(dataArray_);
        dataArray_ = std::move(rows);
    }
}

std::string MemoListViewController::titleOf(const fileInformation& memo) {
    return BinderOperations::memoTitleFromName(fileInformation::textOf(memo.displayName));
}

int64_t MemoListViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    std::lock_guard hold(rowsMutex_);
    return static_cast<int64_t>(dataArray_.size());
}

double MemoListViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return BinderRows::kRowHeight;
}

std::shared_ptr<pf::TableViewCell> MemoListViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                 pf::IndexPath indexPath) {
    const auto memo = rowAt(indexPath.row);
    // A row that no longer exists gets a blank cell instead of a read past the end.
    if (!memo) return std::make_shared<pf::TableViewCell>();
    const auto weak = weakSelf();
    // The row number goes in with the cell because optionClick later finds its memo through the
    // button's tag.
    return QVBinderViewCell::folderListCellFromTableView(
        table, BinderRows::dateLine(*memo, "binder_note_update_time"), titleOf(*memo), "",
        [weak](pf::Button& button) {
            if (auto self = weak.lock()) self->optionClick(button);
        },
        indexPath.row);
}

void MemoListViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto memo = rowAt(indexPath.row);
    if (!memo) return;
    currentFile_ = memo;
    editMemo();
}

void MemoListViewController::refreshView() {
    if (tableView_) tableView_->reloadData();
}

// ---- the listing

void MemoListViewController::refreshDataBackGroud() {
    commonAppDelegate::showActivitor();
    // Changed on the main thread only, here and in the apply methods, so it needs no lock.
    ++pendingRequests_;
    // The escaped path and the weak pointer are made on the main thread and captured by value; the
    // worker touches no member of the screen.
    pf::DispatchQueue::global()->async([path = BinderMemoFile::escapedPath(homeDirPath_), weak = weakSelf()] {
        // Shared between the two closures, so the list outlives the worker's block until the main
        // queue has taken its contents.
        auto listed = std::make_shared<FileInfoList>();
        (void)StorageServiceLogic::getFolderInfo(path, *listed, false, nullptr);
        pf::DispatchQueue::main()->async([weak, listed] {
            // Hidden before the weak pointer is tested, so the overlay also goes away when the
            // screen was closed during the request.
            commonAppDelegate::hideActivitor();
            if (const auto self = weak.lock()) self->applyListing(std::move(*listed));
        });
    });
}

void MemoListViewController::applyListing(FileInfoList memos) {
    --pendingRequests_;
    for (const auto& memo : memos) BinderRows::markAsBinderMemo(*memo);
    BinderRows::sortNewestFirst(memos);
    // Copied before the list is moved into the rows. The search does not touch this copy, so it
    // still holds the last month listing while hits are shown.
    fillerArray_ = memos;
    replaceRows(std::move(memos));
    refreshView();
}

// ---- search

void MemoListViewController::memoSearch() {
    // The bar is built once and kept, since leaveSearchBar only takes it out of the view. Later
    // calls show the same bar again.
    const bool first = !searchBar_;
    if (first) searchBar_ = BinderRows::makeSearchBar(CommonAppConfig::getScreenWidth(), "word_memo_content_search", weakSelf());
    BinderRows::showSearchBar(*view(), searchBar_, !first);
}

void MemoListViewController::searchBarSearchButtonClicked(pf::SearchBar& bar) {
    (void)bar.resignFirstResponder();
    doSearchText(bar.text());
}

// Starts a search or repeats the last one from viewDidAppear. The server gets the URL-encoded
// text, while the plain text travels along for the title filter in applySearch.
void MemoListViewController::doSearchText(const std::string& text) {
    commonAppDelegate::showActivitor(pf::localized("word_searching"));
    ++pendingRequests_;
    // Stops at the binder, without a month part, so hits can come from all its months.
    const std::string folder = BinderMemoFile::escapedPath(std::string(BinderMemoFile::kMemoAreaFolder) + "/" + currentBinder());
    pf::DispatchQueue::global()->async([folder, text, weak = weakSelf()] {
        auto hits = std::make_shared<FileInfoList>();
        const int64_t result = StorageServiceLogic::searchBinderFolder(folder, ProtocolText::urlEncoded(text), false, *hits);
        pf::DispatchQueue::main()->async([weak, result, text, hits] {
            commonAppDelegate::hideActivitor();
            if (const auto self = weak.lock()) self->applySearch(result, text, std::move(*hits));
        });
    });
}

// Narrows the server's hits to those whose title contains the text. On a failed search it returns
// early and leaves rows, search flag and stored key as they were; two of the failure codes also
// raise an alert.
void MemoListViewController::applySearch(int64_t result, const std::string& text, FileInfoList hits) {
    --pendingRequests_;
    if (result == ResultCode::kRefusedWithoutCode) AlertView::alertWithTitle(pf::localized("message_network_error_ex_css"));
    if (result == ResultCode::kInvalidArgument) AlertView::alertWithTitle(pf::localized("message_error_bad_requst_400"));
    if (result != ResultCode::kSuccess) return;
    BinderRows::sortNewestFirst(hits);
    // Both sides are lowercased, so "Plan" finds "Weekly PLAN". An empty text is found in every
    // title and keeps all hits.
    const std::string wanted = pf::toLower(text);
    FileInfoList kept;
    for (const auto& hit : hits) {
        BinderRows::markAsBinderMemo(*hit);
        const std::string& name = fileInformation::textOf(hit->displayName);
        // Only a name with the marker prefix and at least the marker's full length goes through
        // titleOf. Other names are URL-decoded instead, and one that cannot be decoded counts as
        // an empty title.
        const bool marked = name.starts_with(BinderMemoFile::kMarkerPrefix) && pf::utf16Length(name) >= BinderMemoFile::kMarkerLength;
        const std::string title = marked ? titleOf(*hit) : ProtocolText::urlDecoded(name).value_or("");
        if (pf::toLower(title).find(wanted) != std::string::npos) kept.push_back(hit);
    }
    replaceRows(std::move(kept));
    // Set only after a successful search, together with the key, so a reappearing screen repeats a
    // search that has worked.
    isSearchResultStatus_ = true;
    searchKey_ = text;
    refreshView();
}

void MemoListViewController::searchBarCancelButtonClicked(pf::SearchBar& /*bar*/) {
    leaveSearchBar();
    isSearchResultStatus_ = false;
    refreshDataBackGroud();
}

// Puts the keyboard away and detaches the bar but leaves the search flag alone; both callers clear
// it themselves.
void MemoListViewController::leaveSearchBar() {
    if (!searchBar_) return;
    (void)searchBar_->resignFirstResponder();
    searchBar_->removeFromSuperview();
}

// ---- other screens

void MemoListViewController::newMemo() {
    auto editor = std::make_shared<MemoCreateViewController>();
    editor->setBackButtonTitle(pf::localized("word_memo_list"));
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void MemoListViewController::getFormerMemo() {
    // Outside a search no flag is needed, because viewDidAppear reloads the listing anyway.
    if (isSearchResultStatus_) isNeedRefresh2_ = true;
    if (auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<FormerMemoViewController>(), true);
    }
}

// Serves both a row tap and the menu's view entry; each sets currentFile_ beforehand, and without
// one nothing opens.
void MemoListViewController::editMemo() {
    if (!currentFile_) return;
    StorageServiceLogic::openFile(currentFile_, nullptr, false, navigationController());
}

// ---- the row menu

void MemoListViewController::optionClick(const pf::Button& button) {
    const auto memo = rowAt(button.tag());
    if (!memo) return;
    // Remembered now because the sheet and the confirmation answer later, when the rows may have
    // been replaced and the row number may mean another memo.
    currentFile_ = memo;
    const auto weak = weakSelf();
    // Builds one handler per button with its index bound in: 0 views, 1 deletes, and -1 is cancel,
    // which actionSheetTag ignores.
    const auto answer = [weak](int64_t index) {
        return [weak, index] {
            if (auto self = weak.lock()) self->actionSheetTag(kSheetTag, index);
        };
    };
    SheetView::sheetWithTitle("", "", {pf::localized("binder_view_note"), pf::localized("menu_file_delete")},
                              {answer(0), answer(1)}, pf::localized("button_cancel_japanese"), answer(-1));
}

void MemoListViewController::actionSheetTag(int64_t tag, int64_t buttonIndex) {
    if (tag != kSheetTag) return;
    if (buttonIndex == 0) return editMemo();
    if (buttonIndex != 1) return;
    const auto weak = weakSelf();
    // Deleting needs a second confirmation. Only the OK button has a handler, so cancelling leaves
    // the memo and the list untouched.
    AlertView::alertWithTitle(pf::localized("alert"), pf::localized("binder_delete_note_confirm"),
                              pf::localized("alert_ok"),
                              [weak] {
                                  if (auto self = weak.lock()) self->alertViewTag(kDeleteTag, 0);
                              },
                              pf::localized("alert_cancel"), nullptr);
}

// Runs the delete on the calling thread, between showing and hiding the overlay. The answer is not
// examined; the list is requested again either way, so the table shows what the server then holds.
void MemoListViewController::alertViewTag(int64_t tag, int64_t buttonIndex) {
    if (tag != kDeleteTag || buttonIndex != 0 || !currentFile_) return;
    commonAppDelegate::showActivitorWithCancelButton(pf::localized("word_deleting"));
    // The key as it stands: the memo area answers it in its "/FILE" spelling.
    (void)BinderOperations::deleteBinderItem(BinderMemoFile::escapedPath(fileInformation::textOf(currentFile_->uk)), true);
    commonAppDelegate::hideActivitor();
    refreshDataBackGroud();
}

}  // namespace qv
