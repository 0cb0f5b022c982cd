/*
 * Shows the binders as table rows and lets the person pick, search or create one. syncTable fills
 * tableSource_, the one list that the table callbacks, the search and the duplicate check read. A
 * tap writes the chosen name both to currentSelectedBinder_ and to the hub, then redraws the rows.
 * A search replaces tableSource_ with the hits found in filterArray_, and Cancel lists the binders
 * again. The tap and search callbacks use the views unchecked, so they count on loadView having
 * run.
 */
#include "memo/SelectBinderViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "memo/BinderDefaulteHeader.h"
#include "memo/BinderMemoFile.h"
#include "memo/BinderOperations.h"
#include "memo/BinderRows.h"
#include "memo/MemoNameDialog.h"
#include "memo/MemoNameField.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace qv {

namespace {

// Follows from the views above the table: the button ends at 44.3 + 29.7 = 74, the second
// separator takes 74 to 74.3, and the list begins 0.3 below that. Moving any of them means
// changing this value too.
constexpr double kListTop = 74.6;

// The line starts 15 in from the left and is 15 narrower than the screen, so it ends exactly at
// the right edge: at width 320 it runs from 15 to 320.
std::shared_ptr<pf::View> separatorAt(double y, double width) {
    auto line = std::make_shared<pf::View>(pf::Rect(15, y, width - 15, 0.3));
    line->setBackgroundColor(pf::Color(0.5, 0.5, 0.5, 0.3));
    return line;
}

}  // namespace

SelectBinderViewController::SelectBinderViewController() {
    if (initialized_) return;
    initialized_ = true;
    setHidesBottomBarWhenPushed(true);
    setTitle(pf::localized("word_binder_select"));
}

// Needs a controller already owned by a shared_ptr, because shared_from_this throws otherwise; the
// constructor therefore cannot call it. The handlers keep this weak pointer since the controller
// owns the views that hold them, and a strong one would form a cycle that is never released.
std::weak_ptr<SelectBinderViewController> SelectBinderViewController::weakSelf() {
    return std::static_pointer_cast<SelectBinderViewController>(shared_from_this());
}

void SelectBinderViewController::loadView() {
    QVViewController::loadView();
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    const auto weak = weakSelf();
    headerView_ = std::make_shared<BinderDefaulteHeader>(width);
    headerView_->binderDefaultTitle()->setText(pf::localized("word_current_binder"));
    // The button only displays the current binder's name, so it takes no taps.
    headerView_->binderDefaultBtn()->setUserInteractionEnabled(false);
    view()->addSubview(headerView_);
    view()->addSubview(separatorAt(44, width));
    addBinderBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(15, 44.3, width - 15, 29.7));
    addBinderBtn_->setTitle(pf::format("%@ %@", pf::localized("binder_new_binder"), pf::localized("greater_than")));
    addBinderBtn_->setTitleColor(themeBlueColor());
    addBinderBtn_->titleLabel().setFont(pf::Font::systemFont(14));
    addBinderBtn_->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    addBinderBtn_->setAccessibilityLabel("binder_new_binder");
    addBinderBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->toMakeDir();
    });
    view()->addSubview(addBinderBtn_);
    view()->addSubview(separatorAt(74, width));
    // The table gets what is left under kListTop less 64: on a screen 667 high that is 667 - 74.6
    // - 64 = 528.4.
    myTableView_ = std::make_shared<pf::TableView>(pf::Rect(0, kListTop, width, height - kListTop - 64));
    myTableView_->setDataSource(std::weak_ptr<pf::TableViewDataSource>(weak));
    myTableView_->setDelegate(std::weak_ptr<pf::TableViewDelegate>(weak));
    myTableView_->setRowHeight(kRowHeight);
    myTableView_->setAccessibilityLabel("binder-picker-table");
    view()->addSubview(myTableView_);
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::BarButtonSystemItem::Search, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->searchBinderOfMemo();
        }));
}

void SelectBinderViewController::viewDidAppear(bool /*animated*/) { syncTable(); }

// Replaces all rows with a new listing, which also drops the result of a search. The request
// blocks until it is answered, so the overlay goes up before it and comes down last, after the
// rows and the header are up to date.
void SelectBinderViewController::syncTable() {
    tableSource_.clear();
    commonAppDelegate::showActivitor();
    FileInfoList binders = BinderOperations::listBinderFolders(BinderMemoFile::kMemoAreaFolder.data());
    BinderRows::sortNewestFirst(binders);
    tableSource_ = std::move(binders);
    // The method is public and can run before loadView, when there is no table yet; the rows are
    // then stored without a redraw.
    if (myTableView_) myTableView_->reloadData();
    showCurrentBinder();
    commonAppDelegate::hideActivitor();
}

// Without a hub, or with no binder chosen in it, the header shows an empty name instead of keeping
// the old one.
void SelectBinderViewController::showCurrentBinder() {
    const auto hub = commonAppDelegate::calDataManger();
    if (headerView_) headerView_->binderDefaultBtn()->setTitle(hub ? hub->currentBinderName.value_or("") : "");
}

int64_t SelectBinderViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(tableSource_.size());
}

double SelectBinderViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell> SelectBinderViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                     pf::IndexPath indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("SettingCell");
    if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, "SettingCell");
    // The row may come from a layout older than the current list, so an index outside it gets the
    // cell as it is and never reaches tableSource_.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(tableSource_.size())) return cell;
    const std::string name = BinderRows::shownName(*tableSource_[static_cast<size_t>(indexPath.row)]);
    cell->textLabel()->setText(name);
    cell->textLabel()->setFont(pf::Font::systemFont(14));
    cell->textLabel()->setTextColor(themeBlueColor());
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    // The check mark goes by shown name, not by record. Until the first tap currentSelectedBinder_
    // is empty and equals no name, so no row is checked, whatever the header shows.
    cell->setAccessoryType(name == currentSelectedBinder_ ? pf::TableViewCellAccessoryType::Checkmark
                                                          : pf::TableViewCellAccessoryType::None);
    return cell;
}

void SelectBinderViewController::didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(tableSource_.size())) return;
    const std::string name = BinderRows::shownName(*tableSource_[static_cast<size_t>(indexPath.row)]);
    currentSelectedBinder_ = name;
    if (const auto hub = commonAppDelegate::calDataManger()) hub->currentBinderName = name;
    headerView_->binderDefaultBtn()->setTitle(name);
    // cellForRowAtIndexPath draws the check mark from currentSelectedBinder_, so the name has to
    // be set before this reload; the reload also clears the mark on the row picked earlier.
    table.reloadData();
}

// ---- search

void SelectBinderViewController::searchBinderOfMemo() {
    // Keeps the rows as they are when the search opens. Each search filters this copy and not the
    // previous hits, so a second word is looked for among all of them again.
    filterArray_ = tableSource_;
    if (!searchBar_) {
        const double height = CommonAppConfig::getScreenHeight() - kListTop - 64;
        searchBar_ = BinderRows::makeSearchBar(CommonAppConfig::getScreenWidth(), "word_binder_search", weakSelf());
        searchBar_->setFrame(pf::Rect(0, 0, CommonAppConfig::getScreenWidth(), height));
        searchBar_->sizeToFit();
    }
    BinderRows::showSearchBar(*view(), searchBar_, false);
}

void SelectBinderViewController::searchBarSearchButtonClicked(pf::SearchBar& bar) {
    (void)view()->endEditing(true);
    const std::string text = bar.text();
    FileInfoList hits;
    // Keeps the order of the copy. The text may stand anywhere in the name: "memo" finds "my memo"
    // but not "Memo". An empty text is found in every name, so it brings all the copied rows back.
    for (const auto& record : filterArray_) {
        if (fileInformation::textOf(record->displayName).find(text) != std::string::npos) hits.push_back(record);
    }
    tableSource_ = std::move(hits);
    myTableView_->reloadData();
}

void SelectBinderViewController::searchBarCancelButtonClicked(pf::SearchBar& bar) {
    (void)view()->endEditing(true);
    // Only taken off the screen: searchBar_ still holds the bar, and the next search shows the
    // same one.
    bar.removeFromSuperview();
    syncTable();
}

// ---- a new binder

void SelectBinderViewController::toMakeDir() {
    const auto weak = weakSelf();
    MemoNameDialog::open({"binder_new_binder", "binder_new_binder_enter_name", "",
                          pf::localized("NewBinder_default_text"), true, false},
                         weak, [weak](pf::TextField& field) {
                             const auto self = weak.lock();
                             if (!self) return;
                             // The typed name travels in the option map under the key alertViewTag
                             // looks up, with button index 0 as the confirming button. The map
                             // lives only for this call, so alertViewTag must not keep the
                             // pointer.
                             const pf::StringMap option{{"TEXTFIELD_MKDIR", field.text()}};
                             self->alertViewTag(kNewBinderTag, 0, &option);
                         });
}

// Compares the whole shown name exactly, upper and lower case included, with the rows now in
// tableSource_. No request is made.
bool SelectBinderViewController::fileAlreadyExistWithName(const std::string& name) const {
    for (const auto& record : tableSource_) {
        if (BinderRows::shownName(*record) == name) return true;
    }
    return false;
}

// Another tag, another button or a missing map or key ends the call without effect. The duplicate
// check comes before the name rules, so a name already listed gets its own message, and nothing is
// created unless both checks pass. The new listing afterwards shows what the server really holds.
void SelectBinderViewController::alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) {
    if (tag != kNewBinderTag || buttonIndex != 0 || !option) return;
    const auto typed = option->find("TEXTFIELD_MKDIR");
    if (typed == option->end()) return;
    const std::string& name = typed->second;
    if (fileAlreadyExistWithName(name)) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("binder_same_name_error"));
        return;
    }
    const pf::StringMap check{{"isBinderNew", "1"}};
    if (!Path::checkFileName(name, true, &check)) return;
    (void)BinderOperations::createBinder(name);
    syncTable();
}

// Works out the length after the edit in UTF-16 units, so an emoji outside the basic plane counts
// as 2. An edit that shortens the text is let through even above the limit: with a limit of 10,
// going from 12 to 11 is accepted, while 12 to 12 or 10 to 11 is refused.
bool SelectBinderViewController::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                               const std::string& replacement) {
    const size_t limit = field.tag() == MemoNameField::kNameFieldTag ? MemoNameField::kNameFieldLimit
                                                                      : MemoNameField::kOtherFieldLimit;
    const size_t length = pf::utf16Length(field.text());
    // The range may reach past the end of the text; without the cap the unsigned subtraction below
    // would wrap round to a huge length.
    const size_t replaced = std::min(range.length, length);
    const size_t after = length - replaced + pf::utf16Length(replacement);
    return after < length || after <= limit;
}

}  // namespace qv
