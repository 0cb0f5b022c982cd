/*
 * Shows phone groups in collapsible sections, one for the user, one per department and one for the
 * company, and lets the user choose, edit, create or delete a group. Rows come from the hub's
 * cached lists: refreshData filters them into dataArray_, then refreshView has the table read
 * them. Server work runs on a background queue and comes back to the main queue, where applyReload
 * updates cache and table. A section index addresses sectionDataArray_, sectionSet_ and dataArray_
 * alike, so the three must stay in step. The chosen group is handed on as an index in the hub, not
 * as an object.
 */
#include "phonebook/PhoneGroupListView.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/QVViewUtils.h"
#include "common/SheetView.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "phonebook/PhoneBookResultAlerts.h"
#include "phonebook/PhoneGroupEditView.h"
#include "phonebook/QVPhoneBookListCell.h"
#include "phonebook/SectionHeaderView.h"
#include "storage/facade/HubListCaches.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

// Null when there is no hub, so each caller checks the result or falls back to an empty list.
std::shared_ptr<HubListCaches> groupLists() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->listCaches : nullptr;
}

std::shared_ptr<pf::Button> stripButton(const std::string& image, pf::Rect frame) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, frame);
    button->setImage(pf::Image::named(image));
    button->setAccessibilityLabel(image);
    return button;
}

// The same group: by key, by name for a group without one.
bool sameGroup(const PhoneGroupItem& a, const PhoneGroupItem& b) {
    // A keyed group matches on its key alone, so it is still found after a rename. Without a key,
    // b must lack one too: a keyless "Sales" does not match a keyed "Sales".
    const std::string key = a.keyid.value_or("");
    if (!key.empty()) return b.keyid.value_or("") == key;
    return b.keyid.value_or("").empty() && b.groupName.value_or("") == a.groupName.value_or("");
}

}  // namespace

std::shared_ptr<PhoneGroupListView> PhoneGroupListView::create() {
    std::shared_ptr<PhoneGroupListView> list(new PhoneGroupListView());
    list->setHidesBottomBarWhenPushed(true);
    const auto config = commonAppDelegate::config();
    // This title holds until loadView sets the localized one.
    list->setTitle(config ? config->phoneGroupFuncName.get() : std::string());
    return list;
}

std::weak_ptr<PhoneGroupListView> PhoneGroupListView::weakSelf() {
    // Needs a shared_ptr that already owns the object, so it cannot be used in the constructor;
    // create() provides that owner.
    return std::static_pointer_cast<PhoneGroupListView>(shared_from_this());
}

// ---- layout

void PhoneGroupListView::loadView() {
    QVViewController::loadView();
    dataArray_.clear();
    refreshSectionData();
    isSearchStatus_ = false;
    isNeedRefresh_ = false;
    setTitle(pf::localized("word_group_select"));
    const double width = CommonAppConfig::getScreenWidth();
    const double tall = QVCommon::isIphoneXOverScreenSize() ? 57 : 0;
    buildTopBar(width);
    // The table takes what the bars leave: a screen 667 high gives 667 - 154 = 513, and a tall one
    // of 812 gives 812 - 154 - 57 = 601.
    tableView_ = std::make_shared<pf::TableView>(
        pf::Rect(0, kBarHeight, width, CommonAppConfig::getScreenHeight() - 20 - 44 - 40 - 50 - tall),
        pf::TableViewStyle::Plain);
    tableView_->setDataSource(weakSelf());
    tableView_->setDelegate(weakSelf());
    tableView_->setAccessibilityLabel("phonegroups-table");
    // The handler holds the controller weakly, because the controller owns the table and the table
    // its recognizer; a strong capture would close that ring and keep all of them alive.
    auto longPress = std::make_shared<pf::LongPressGestureRecognizer>([weak = weakSelf()](pf::GestureRecognizer& press) {
        if (auto self = weak.lock()) self->handleLongPress(press);
    });
    longPress->setMinimumPressDuration(kLongPressSeconds);
    tableView_->addGestureRecognizer(longPress);
    view()->addSubview(tableView_);
    // Added last because the search bar has the same frame as the top bar and has to lie over it
    // when shown.
    buildSearchBar(width);
}

void PhoneGroupListView::buildTopBar(double width) {
    auto bar = std::make_shared<pf::View>(pf::Rect(0, 0, width, kBarHeight));
    bar->setBackgroundColor(QVCommon::getToolBarColor());
    auto search = stripButton("search_image", pf::Rect(0, 0, kBarHeight, kBarHeight));
    search->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->showSearchBar();
    });
    auto create = stripButton("create_new_phonegroup", pf::Rect(width - kBarHeight, 0, kBarHeight, kBarHeight));
    create->setImageEdgeInsets(pf::EdgeInsets{4, 4, 4, 4});
    create->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->newPhoneGroup();
    });
    bar->addSubview(search);
    bar->addSubview(create);
    view()->addSubview(bar);
}

void PhoneGroupListView::buildSearchBar(double width) {
    phoneGroupSearch_ = std::make_shared<pf::SearchBar>(pf::Rect(0, 0, width, kBarHeight));
    phoneGroupSearch_->setShowsCancelButton(true);
    phoneGroupSearch_->setPlaceholder(pf::localized("word_phone_book_search_placeholder"));
    phoneGroupSearch_->setTintColor(pf::Color(0.5, 0.5, 0.5));
    phoneGroupSearch_->setDelegate(weakSelf());
    phoneGroupSearch_->setAccessibilityLabel("phonegroups-search-bar");
    phoneGroupSearch_->setHidden(true);
    view()->addSubview(phoneGroupSearch_);
}

void PhoneGroupListView::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    // The editor sets this flag through needRefreshPhoneGroupListView after a successful save. It
    // is cleared before the reload starts, so one save causes one reload, and the old rows stay
    // visible until applyReload. Without the flag the rows are rebuilt from the cache, with no
    // server call.
    if (isNeedRefresh_) {
        isNeedRefresh_ = false;
        refreshPhoneGroupBackGround();
        return;
    }
    refreshData();
    refreshView();
}

// ---- sections and rows

void PhoneGroupListView::refreshSectionData() {
    const auto lists = groupLists();
    // The order is fixed: the user's own range first, the departments next, the company last.
    // viewForHeaderInSection relies on it to tell departments from the two outer sections.
    sectionDataArray_ = PhoneGroupSections::sectionKeys(
        AppConfig::shareRangePerson(), lists ? lists->shareFolderArray.copy() : PhoneGroupSections::Departments{},
        AppConfig::shareRangeCompany());
    // Every section starts collapsed. The flags are sized from the keys here because the header
    // code reads sectionSet_ after checking the index against sectionDataArray_ alone.
    sectionSet_.assign(sectionDataArray_.size(), false);
}

void PhoneGroupListView::refreshData() {
    const auto lists = groupLists();
    // Outside search mode the filter is nullopt, meaning no search at all; in search mode a
    // missing text becomes an empty string, which is still passed on as a search.
    const std::optional<std::string> search = isSearchStatus_ ? std::optional(searchedText_.value_or("")) : std::nullopt;
    dataArray_ = PhoneGroupSections::rows(sectionDataArray_,
                                          lists ? lists->getPhoneGroupArrayEnabled() : PhoneGroupSections::Groups{},
                                          search);
}

void PhoneGroupListView::refreshView() {
    if (tableView_) tableView_->reloadData();
}

std::shared_ptr<PhoneGroupItem> PhoneGroupListView::groupAt(int64_t section, int64_t row) const {
    // Tags and index paths can outlast the rows they were made for, for example after a reload
    // shortened a section, so an index out of range gives null instead of a read past the end.
    if (section < 0 || section >= static_cast<int64_t>(dataArray_.size())) return nullptr;
    const auto& rows = dataArray_[static_cast<size_t>(section)];
    if (row < 0 || row >= static_cast<int64_t>(rows.size())) return nullptr;
    return rows[static_cast<size_t>(row)];
}

// ---- the server reload

void PhoneGroupListView::refreshPhoneGroupBackGround() {
    const auto lists = groupLists();
    if (!lists) return;
    reloading_ = true;
    commonAppDelegate::showActivitor();
    // The job holds the caches strongly, so they outlive a change of hub, but the controller
    // weakly, so leaving the screen does not keep it alive.
    pf::DispatchQueue::global()->async([lists, weak = weakSelf()] {
        int64_t result = lists->refreshShareFolder();
        auto groups = std::make_shared<PhoneGroupSections::Groups>();
        // A cancelled or unauthorized folder refresh ends the job with that result. After any
        // other result the groups are still loaded and their result replaces the first one, so a
        // different folder error followed by a successful group load is reported as success.
        if (result != ResultCode::kCancelled && result != ResultCode::kUnauthorized) {
            result = StorageServiceLogic::getPhoneBookGroupInfo("", *groups);
        }
        pf::DispatchQueue::main()->async([weak, result, groups] {
            // The overlay goes before the controller is checked, otherwise it would stay up when
            // the user has left the list meanwhile.
            commonAppDelegate::hideActivitor();
            if (const auto self = weak.lock()) self->applyReload(result, groups);
        });
    });
}

void PhoneGroupListView::applyReload(int64_t result, const std::shared_ptr<PhoneGroupSections::Groups>& groups) {
    reloading_ = false;
    const auto lists = groupLists();
    // The cache is replaced on success alone; after a failure the table is refilled from the
    // groups already held. The move empties the shared vector, which has no further reader.
    if (lists && result == ResultCode::kSuccess) lists->phoneGroupAllArray.replace(std::move(*groups));
    refreshData();
    refreshView();
    PhoneBookResultAlerts::showGroupReloadResult(result);
}

// Just records the need; the reload waits for viewWillAppear, when the list is visible again.
void PhoneGroupListView::needRefreshPhoneGroupListView() { isNeedRefresh_ = true; }

// ---- expanding

void PhoneGroupListView::clickExpandButton(pf::Button& expandButton) { expand(expandButton); }

void PhoneGroupListView::expand(pf::Button& expandButton) {
    // The section is found through the view tree, so the button must be a direct child of its
    // SectionHeaderView; otherwise the tap is ignored.
    const auto header = std::dynamic_pointer_cast<SectionHeaderView>(expandButton.superview());
    if (!header || !tableView_) return;
    const int64_t section = header->sectionIndex();
    if (section < 0 || section >= static_cast<int64_t>(sectionSet_.size())) return;
    sectionSet_[static_cast<size_t>(section)] = !sectionSet_[static_cast<size_t>(section)];
    tableView_->beginUpdates();
    // The flag is flipped before this call because the reload asks numberOfRowsInSection and
    // viewForHeaderInSection again, which gives the new row count and arrow image.
    tableView_->reloadSections({section}, pf::TableViewRowAnimation::Fade);
    tableView_->endUpdates();
}

void PhoneGroupListView::setAllSections(bool expanded) { sectionSet_.assign(sectionDataArray_.size(), expanded); }

// ---- choosing and the sheet

void PhoneGroupListView::selectPhoneBookList(const std::shared_ptr<PhoneGroupItem>& group) {
    const auto hub = commonAppDelegate::calDataManger();
    const auto lists = groupLists();
    if (group && hub && lists) {
        const auto groups = lists->getPhoneGroupArrayEnabled();
        for (size_t i = 0; i < groups.size(); ++i) {
            // Groups are compared by identity rules, not by pointer, since a reload may have
            // replaced the objects while a sheet was open.
            if (!sameGroup(*group, *groups[i])) continue;
            // The hub's index is one-based over the enabled groups, across all sections: the group
            // at i = 2 is stored as 3. Zero is what a delete sets. With no match the old index
            // stays, and the list is still popped.
            hub->setCurrentGroupIndex(static_cast<int64_t>(i) + 1);
            break;
        }
    }
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void PhoneGroupListView::optionClick(const pf::Button& button) {
    const int64_t tag = button.tag();
    // Reverses the tag built in cellForRowAtIndexPath, row * kTagRowFactor + section. Row 2 of
    // section 1 gives 2 * kTagRowFactor + 1, so the remainder is 1 and the quotient 2. This holds
    // while there are fewer sections than kTagRowFactor.
    if (const auto group = groupAt(tag % kTagRowFactor, tag / kTagRowFactor)) openActionSheet(group);
}

void PhoneGroupListView::handleLongPress(pf::GestureRecognizer& recognizer) {
    // A long press reports several states during one touch; reacting to Began alone opens one
    // sheet per press.
    if (recognizer.state() != pf::GestureRecognizerState::Began || !tableView_) return;
    const auto path = tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_.get()));
    if (!path) return;
    if (const auto group = groupAt(path->section, path->row)) openActionSheet(group);
}

void PhoneGroupListView::openActionSheet(const std::shared_ptr<PhoneGroupItem>& group) {
    if (!group) return;
    // Remembered for the delete path, which reads this member in confirmDelete, deleteConfirmed
    // and deletePhoneGroup. The other two actions capture the group itself.
    currentPhoneGroupItem_ = group;
    const auto weak = weakSelf();
    // Titles and blocks are matched by position, so an entry added to one needs its partner at the
    // same place in the other. Access type 3 changes just the wording; both wordings open the same
    // editor, which decides what may be changed.
    std::vector<std::string> titles{pf::localized("word_phone_book_list"),
                                    pf::localized(group->accessType() == 3 ? "menu_file_show" : "menu_file_edit")};
    std::vector<AlertView::Block> blocks{[weak, group] {
                                             if (auto self = weak.lock()) self->selectPhoneBookList(group);
                                         },
                                         [weak, group] {
                                             if (auto self = weak.lock()) self->pushEditor(group);
                                         }};
    if (!group->noDelete && group->canedit == 1) {
        titles.push_back(pf::localized("menu_file_delete"));
        blocks.emplace_back([weak] {
            if (auto self = weak.lock()) self->confirmDelete();
        });
    }
    SheetView::sheetWithTitle(group->groupName.value_or(""), "", titles, blocks,
                              pf::localized("button_cancel_japanese"), {});
}

void PhoneGroupListView::pushEditor(const std::shared_ptr<PhoneGroupItem>& group) {
    // A null group makes the editor start a new record, which is how newPhoneGroup uses this.
    auto editor = PhoneGroupEditView::initWithPhoneGroupItem(group);
    editor->setDelegatePhoneGroupListView(weakSelf());
    editor->setHidesBottomBarWhenPushed(true);
    if (const auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void PhoneGroupListView::newPhoneGroup() { pushEditor(nullptr); }

// ---- deleting

void PhoneGroupListView::confirmDelete() {
    if (!currentPhoneGroupItem_) return;
    const auto weak = weakSelf();
    AlertView::alertWithTitle(
        pf::localized("menu_file_phonegroup_delete"),
        pf::format(pf::localized("message_phonegroup_delete"), currentPhoneGroupItem_->groupName.value_or("")),
        pf::localized("alert_ok"),
        [weak] {
            if (auto self = weak.lock()) self->deleteConfirmed();
        },
        pf::localized("alert_cancel"), {});
}

void PhoneGroupListView::deleteConfirmed() {
    const auto lists = groupLists();
    if (!currentPhoneGroupItem_ || !lists) return;
    const std::string key = currentPhoneGroupItem_->keyid.value_or("");
    // Without a key the delete path would end at "/PHONEBOOKGROUP/" and name no group.
    if (key.empty()) return;
    // Guidance only: the server refuses a group in use by itself.
    for (const auto& contact : lists->phoneBookArray.copy()) {
        // One cached contact pointing at this group is enough to stop with a message, before any
        // request is sent.
        if (contact->groupIndex.value_or("") != key) continue;
        AlertView::alertWithTitle(pf::localized("word_group_delete_error"),
                                  pf::localized("message_group_using_phone_book_can_not_delete"));
        return;
    }
    deletePhoneGroup();
}

void PhoneGroupListView::deletePhoneGroup() {
    if (!currentPhoneGroupItem_) return;
    // The path is built here on the main thread, so the background job does not touch the
    // controller's members. Escaping keeps the key a single path segment.
    const std::string path = "/PHONEBOOKGROUP/" + Path::escapedPathSegment(currentPhoneGroupItem_->keyid.value_or(""));
    commonAppDelegate::showActivitor();
    reloading_ = true;
    pf::DispatchQueue::global()->async([path, weak = weakSelf()] {
        auto remove = CommandFactory::makeRmCommand({}, path);
        remove->applicationType.clear();
        StorageServiceLogic::runCommand(remove, StorageServiceLogic::kRunNow);
        pf::DispatchQueue::main()->async([weak, result = remove->commandRes] {
            commonAppDelegate::hideActivitor();
            PhoneBookResultAlerts::showGroupDeleteResult(result);
            // Reset whatever the result, because the index is a position in the group list and the
            // reload that follows may shift the positions.
            if (const auto hub = commonAppDelegate::calDataManger()) hub->setCurrentGroupIndex(0);
            if (const auto self = weak.lock()) self->refreshPhoneGroupBackGround();
        });
    });
}

// ---- search

void PhoneGroupListView::showSearchBar() {
    // Showing the bar does not yet filter anything; search mode starts with the search button.
    phoneGroupSearch_->setHidden(false);
    (void)phoneGroupSearch_->becomeFirstResponder();
}

void PhoneGroupListView::searchBarSearchButtonClicked(pf::SearchBar& bar) {
    isSearchStatus_ = true;
    searchedText_ = bar.text();
    // Matches in a collapsed section would stay hidden, so all sections open. This and the search
    // state must be set before refreshData and refreshView, which read them.
    setAllSections(true);
    refreshData();
    refreshView();
    (void)bar.resignFirstResponder();
    // Comes after the focus is given up, because a search bar disables its cancel button at that
    // moment, and that button is the way out of search mode.
    QVViewUtils::enableUISearchBarCancelButton(bar);
}

void PhoneGroupListView::searchBarCancelButtonClicked(pf::SearchBar& bar) {
    isSearchStatus_ = false;
    searchedText_.reset();
    bar.setText("");
    // Leaving the search collapses everything, including sections that were open before it.
    setAllSections(false);
    refreshData();
    refreshView();
    (void)bar.resignFirstResponder();
    QVViewUtils::enableUISearchBarCancelButton(bar);
    bar.setHidden(true);
}

// ---- table

int64_t PhoneGroupListView::numberOfSectionsInTableView(pf::TableView& /*table*/) {
    return static_cast<int64_t>(sectionDataArray_.size());
}

int64_t PhoneGroupListView::numberOfRowsInSection(pf::TableView& /*table*/, int64_t section) {
    // A collapsed section reports no rows although dataArray_ still holds them, so expanding needs
    // no new filtering.
    if (section < 0 || section >= static_cast<int64_t>(sectionSet_.size()) || !sectionSet_[static_cast<size_t>(section)]) {
        return 0;
    }
    return section < static_cast<int64_t>(dataArray_.size())
               ? static_cast<int64_t>(dataArray_[static_cast<size_t>(section)].size())
               : 0;
}

double PhoneGroupListView::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

double PhoneGroupListView::heightForHeaderInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return SectionHeaderView::kHeight;
}

double PhoneGroupListView::heightForFooterInSection(pf::TableView& /*table*/, int64_t /*section*/) { return 0; }

std::shared_ptr<pf::View> PhoneGroupListView::viewForHeaderInSection(pf::TableView& /*table*/, int64_t section) {
    if (section < 0 || section >= static_cast<int64_t>(sectionDataArray_.size())) return nullptr;
    auto header = std::make_shared<SectionHeaderView>();
    header->setFrame(pf::Rect(0, 0, CommonAppConfig::getScreenWidth(), SectionHeaderView::kHeight));
    header->setSectionIndex(section);
    header->setDelegateSHV(weakSelf());
    const bool expanded = sectionSet_[static_cast<size_t>(section)];
    header->imgBtn()->setImage(pf::Image::named(expanded ? "phone_group_expand" : "phone_group_shrink"));
    const std::string& key = sectionDataArray_[static_cast<size_t>(section)];
    // With four keys, sections 0 and 3 show their key as it is, while 1 and 2 are departments and
    // get the localized prefix.
    const bool ownOrCompany = section == 0 || section + 1 == static_cast<int64_t>(sectionDataArray_.size());
    const std::string title = ownOrCompany ? key : pf::format(pf::localized("group_name_prefix"), key);
    header->expandButton()->setTitle(title);
    header->expandButton()->setAccessibilityLabel(title);
    return header;
}

std::shared_ptr<pf::TableViewCell> PhoneGroupListView::cellForRowAtIndexPath(pf::TableView& table,
                                                                             pf::IndexPath indexPath) {
    const auto group = groupAt(indexPath.section, indexPath.row);
    // The table must get a cell in any case, so an index without a group yields a blank one.
    if (!group) return std::make_shared<pf::TableViewCell>();
    const std::string detail = group->groupDetail.value_or("");
    return QVPhoneBookListCell::folderListCellFromTableView(
        &table, group->groupName.value_or(""), isEmptyString(detail) ? " " : detail,
        StorageServiceLogic::getAccessImageNamePhoneGroup(*group).value_or(""),
        [weak = weakSelf()](pf::Button& button) {
            if (auto self = weak.lock()) self->optionClick(button);
        },
        indexPath.row * kTagRowFactor + indexPath.section, false);
}

void PhoneGroupListView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    // A tap does the same as the sheet's first entry: it selects the group and goes back.
    if (const auto group = groupAt(indexPath.section, indexPath.row)) selectPhoneBookList(group);
}

}  // namespace qv
