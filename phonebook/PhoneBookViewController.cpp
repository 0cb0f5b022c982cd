/*
 * Lists the contacts and starts what can be done with them: call, mail, map, home page, edit,
 * delete and create. A reload fills the hub's lists on a background queue; refreshData then
 * computes the rows from those lists, the tab, the group index and the search, and refreshView
 * draws them, so the two run in that order. A tap or a row's option button stores the chosen
 * contact in currentPhoneBookItem_, which the later answers work on. For a new contact, the range
 * and department are collected in the hub's fields across one or two sheets before the editor is
 * made.
 */
#include "phonebook/PhoneBookViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/LanguageHelpers.h"
#include "common/PageSelectScrollView.h"
#include "common/QVActionSheet.h"
#include "common/QVCommon.h"
#include "common/QVViewUtils.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "config/ConfigInfo.h"
#include "config/PhoneCallApps.h"
#include "phonebook/ContactLinks.h"
#include "phonebook/PhoneBookEditView.h"
#include "phonebook/PhoneBookResultAlerts.h"
#include "phonebook/PhoneBookRows.h"
#include "phonebook/PhoneGroupListView.h"
#include "phonebook/QVPhoneBookListCell.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/facade/HubListCaches.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

std::shared_ptr<CalendarDataManager> phoneHub() { return commonAppDelegate::calDataManger(); }

// Null both without a hub and with a hub that has no caches, so callers need only one test.
std::shared_ptr<HubListCaches> phoneLists() {
    const auto hub = phoneHub();
    return hub ? hub->listCaches : nullptr;
}

// A missing record counts as not disabled.
bool phoneBookDisabledByServer() {
    const auto record = commonAppDelegate::configDefine();
    return record && record->disablePhoneBookAndGroup.load() != 0;
}

// A missing configuration counts as an edition with groups.
bool editionHasGroups() {
    const auto config = commonAppDelegate::config();
    return !config || config->hasGroup;
}

// The static empty string lets an absent text be returned by reference. For a present text the
// reference lives only as long as the record's field, so handlers that run later copy it.
const std::string& textOf(const CalendarLogInfo::Text& text) {
    static const std::string empty;
    return text ? *text : empty;
}

std::shared_ptr<pf::Button> topBarButton(const std::string& image, pf::Rect frame) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, frame);
    button->setImage(pf::Image::named(image));
    button->setAccessibilityLabel(image);
    return button;
}

}  // namespace

std::shared_ptr<PhoneBookViewController> PhoneBookViewController::create() {
    std::shared_ptr<PhoneBookViewController> screen(new PhoneBookViewController());
    screen->setTitle(pf::localized("word_phone_book"));
    pf::TabBarItem& item = screen->tabBarItem();
    item.title = pf::localized("word_phone_book");
    item.image = pf::Image::named("icon_phonebook_dis");
    item.selectedImage = pf::Image::named("icon_phonebook");
    item.tag = 2;
    return screen;
}

// Needs the screen to be owned by a shared_ptr already. The handlers keep this weak pointer
// because the screen owns the controls that hold them; a strong one would form a cycle and keep
// the screen alive.
std::weak_ptr<PhoneBookViewController> PhoneBookViewController::weakSelf() {
    return std::static_pointer_cast<PhoneBookViewController>(shared_from_this());
}

// ---- layout

void PhoneBookViewController::loadView() {
    QVViewController::loadView();
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    buildTopBar(width);
    kataTabBar_ = std::make_shared<PageSelectScrollView>(pf::Rect(0, kBarHeight, width, PageSelectScrollView::kHeight));
    // The tab positions become the filter's tab numbers, so the titles must come from
    // PhoneBookRows.
    kataTabBar_->setTabItems(PhoneBookRows::tabTitles(isNonJapaneseLanguage()));
    kataTabBar_->setBtnWidth(kTabWidth);
    kataTabBar_->setSelectedTabIndex(0);
    kataTabBar_->setDelegatePageSelectScrollView(weakSelf());
    kataTabBar_->refreshView();
    view()->addSubview(kataTabBar_);
    const double tall = QVCommon::isIphoneXOverScreenSize() ? 57 : 0;
    // The table's height is what the fixed deductions leave: 667 - 64 - 50 - 80 = 473 points on a
    // 667-point screen, and 844 - 194 - 57 = 593 on an 844-point one for which the check above is
    // true.
    tableView_ = std::make_shared<pf::TableView>(pf::Rect(0, 2 * kBarHeight, width, height - 64 - 50 - 80 - tall),
                                                 pf::TableViewStyle::Plain);
    tableView_->setDataSource(weakSelf());
    tableView_->setDelegate(weakSelf());
    tableView_->setAccessibilityLabel("phonebook-table");
    view()->addSubview(tableView_);
    // Added last so that the search bar, which has the same frame as the top bar, covers it when
    // shown.
    buildSearch(width);
}

void PhoneBookViewController::buildTopBar(double width) {
    auto bar = std::make_shared<pf::View>(pf::Rect(0, 0, width, kBarHeight));
    bar->setBackgroundColor(QVCommon::getToolBarColor());
    auto search = topBarButton("search_image", pf::Rect(0, 0, kBarHeight, kBarHeight));
    search->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->showSearchBar();
    });
    groupTitle_ = std::make_shared<pf::Label>(pf::Rect(kBarHeight, 0, 240, kBarHeight));
    groupTitle_->setFont(pf::Font::systemFont(16));
    groupTitle_->setBackgroundColor(pf::Color::clear());
    auto create = topBarButton("create_new_phonebook", pf::Rect(width - kBarHeight, 0, kBarHeight, kBarHeight));
    create->setImageEdgeInsets(pf::EdgeInsets{4, 4, 4, 4});
    create->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->addPhonebookItem();
    });
    bar->addSubview(search);
    bar->addSubview(groupTitle_);
    bar->addSubview(create);
    view()->addSubview(bar);
}

void PhoneBookViewController::buildSearch(double width) {
    phoneGroupSearch_ = std::make_shared<pf::SearchBar>(pf::Rect(0, 0, width, kBarHeight));
    phoneGroupSearch_->setShowsCancelButton(true);
    phoneGroupSearch_->setPlaceholder(pf::localized("word_phone_book_search_placeholder"));
    phoneGroupSearch_->setDelegate(weakSelf());
    phoneGroupSearch_->setAccessibilityLabel("phonebook-search-bar");
    // Built once and kept hidden; searching only toggles visibility, so the bar and its cancel
    // button must be shown and hidden together.
    phoneGroupSearch_->setHidden(true);
    view()->addSubview(phoneGroupSearch_);
    // Ends 5 points before the right edge: it starts at width - 80 and is 75 wide.
    phoneGroupSearchCancelBtn_ = std::make_shared<pf::Button>(pf::ButtonType::System, pf::Rect(width - 80, 3, 75, 34));
    phoneGroupSearchCancelBtn_->setTitle(pf::localized("alert_cancel"));
    phoneGroupSearchCancelBtn_->titleLabel().setFont(pf::Font::systemFont(12));
    // It lies over the bar's own cancel button, which it hides.
    phoneGroupSearchCancelBtn_->setBackgroundColor(phoneGroupSearch_->backgroundColor());
    phoneGroupSearchCancelBtn_->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->searchCancelButtonClicked();
    });
    phoneGroupSearchCancelBtn_->setHidden(true);
    view()->addSubview(phoneGroupSearchCancelBtn_);
}

void PhoneBookViewController::setNavigationButtons() {
    const auto weak = weakSelf();
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("button_home"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->backToHome();
        }));
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("word_menu"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->menuAction();
        }));
    setTitle(pf::localized("word_phone_book"));
}

void PhoneBookViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    setNavigationButtons();
    // The flag is cleared only when a reload has come back, so appearing again before that starts
    // another one. Without it the rows are still recomputed, since the group index or the lists
    // may have changed while another screen was in front.
    if (isNeedRefresh_) {
        refreshPhoneBookBackGround();
    } else {
        refreshData();
        refreshView();
    }
}

// ---- reload and rows

void PhoneBookViewController::refreshPhoneBookBackGround() {
    // Both exits come before the overlay is shown, so every showActivitor below is matched by one
    // hideActivitor.
    if (phoneBookDisabledByServer()) return;
    const auto lists = phoneLists();
    if (!lists) return;
    commonAppDelegate::showActivitor();
    // The lists are captured strongly so they outlive the calls; the screen is captured weakly and
    // may be gone when they end.
    pf::DispatchQueue::global()->async([lists, weak = weakSelf()] {
        const int64_t groups = lists->refreshPhoneGroup();
        const bool asked = groups != ResultCode::kCancelled;
        // A cancelled group load skips the contacts, and their result is set to kCancelled as
        // well.
        const int64_t contacts = asked ? lists->refreshPhoneBook() : ResultCode::kCancelled;
        // The alerts, the overlay and the rows are handled back on the main queue.
        pf::DispatchQueue::main()->async([weak, groups, contacts, asked] {
            const auto self = weak.lock();
            const bool endSession = self && asked && PhoneBookResultAlerts::showReloadResult(groups, contacts);
            // Hidden before the test for a vanished screen; after it, the overlay would stay up
            // when the screen has gone.
            commonAppDelegate::hideActivitor();
            if (!self) return;
            self->refreshData();
            self->refreshView();
            // Cleared after a failure too, so a failed reload is not repeated at every appearance.
            self->isNeedRefresh_ = false;
            // Comes last because it leaves the screen; the rows and the flag are settled by then.
            if (endSession) self->endSession();
        });
    });
}

void PhoneBookViewController::endSession() {
    // The changed record is saved before the logout, and a failed save does not stop it.
    if (const auto record = commonAppDelegate::configDefine()) {
        record->savePasswordClient = false;
        (void)record->save();
    }
    // The answer may have signed the user out already ("NotificationUserDisabled").
    const auto hub = phoneHub();
    if (hub && hub->loginStatus() != CalendarDataManager::kSignedOut) commonAppDelegate::forceLogout();
    const auto tabs = tabBarController();
    // Prefers the controller that holds the whole tab bar. Popping this tab's own controller would
    // only go back to the phone book's root.
    const auto navigation = tabs && tabs->navigationController() ? tabs->navigationController() : navigationController();
    if (navigation) navigation->popToRootViewControllerAnimated(true);
}

void PhoneBookViewController::refreshData() {
    const auto lists = phoneLists();
    // A disabled phone book shows an empty list even if the hub still holds contacts.
    if (phoneBookDisabledByServer() || !lists) {
        dataArray_.clear();
        return;
    }
    PhoneBookRows::Filter filter;
    filter.tab = currentTabIndex_;
    filter.currentGroupIndex = phoneHub()->currentGroupIndex;
    filter.hasGroup = editionHasGroups();
    // An unset search text in search mode becomes an empty one, which filters nothing; outside
    // search mode it stays unset and the name test is skipped.
    if (isSearchStatus_) filter.searchedText = searchedText_.value_or("");
    // Works on a copy of the contacts, since a reload may change the hub's list from another
    // queue. The groups are the enabled ones, the same list refreshView takes the title from, so
    // index and title agree.
    dataArray_ = PhoneBookRows::rows(lists->phoneBookArray.copy(), lists->getPhoneGroupArrayEnabled(), filter);
}

void PhoneBookViewController::refreshView() {
    if (tableView_) tableView_->reloadData();
    if (!groupTitle_) return;
    const auto hub = phoneHub();
    const int64_t index = hub ? hub->currentGroupIndex : 0;
    // The title is chosen in steps: all groups, then a title set for editions without groups, then
    // the group's name. With three groups, index 2 shows the second name; index 5 finds none, so
    // the title is empty and the list unfiltered.
    if (index == 0) {
        groupTitle_->setText(pf::localized("word_all"));
    } else if (noGroupTitle_ && !noGroupTitle_->empty()) {
        groupTitle_->setText(*noGroupTitle_);
    } else {
        const auto lists = phoneLists();
        // The list is held in a local because filterGroup returns a plain pointer into one of its
        // entries.
        const auto groups = lists ? lists->getPhoneGroupArrayEnabled() : PhoneBookRows::Groups{};
        const PhoneGroupItem* group = PhoneBookRows::filterGroup(groups, index);
        groupTitle_->setText(group ? textOf(group->groupName) : std::string());
    }
}

void PhoneBookViewController::pageSelectScrollViewClicked() {
    // The index is stored first, as refreshData reads it from the member. The selected group and a
    // running search stay in force.
    currentTabIndex_ = kataTabBar_ ? kataTabBar_->selectedTabIndex() : 0;
    refreshData();
    refreshView();
}

// ---- told by other screens

void PhoneBookViewController::needRefreshPhoneBookViewController() {
    // Only marks the need; the reload runs at the next viewWillAppear. The group index goes back
    // to 0, so that list starts with all groups.
    isNeedRefresh_ = true;
    if (const auto hub = phoneHub()) hub->setCurrentGroupIndex(0);
}

void PhoneBookViewController::setTitleWhenNoGroup(const std::optional<std::string>& title) {
    // An edition with groups drops the title, so refreshView uses the group's own name there.
    noGroupTitle_ = editionHasGroups() ? std::nullopt : title;
}

void PhoneBookViewController::callPhoneFinish() {
    commonAppDelegate::showActivitor();
    // Loads on the calling thread, so the overlay stays up until it returns. The result is ignored
    // and no alert follows a failure.
    if (const auto lists = phoneLists()) (void)lists->loadPhoneOutArrayOnLine();
    commonAppDelegate::hideActivitor();
}

// ---- table

int64_t PhoneBookViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(dataArray_.size());
}

double PhoneBookViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell> PhoneBookViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                 pf::IndexPath indexPath) {
    // A row that no longer fits dataArray_ gets an empty cell instead of an access past the end.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArray_.size())) {
        return std::make_shared<pf::TableViewCell>();
    }
    const PhoneBookItem& contact = *dataArray_[static_cast<size_t>(indexPath.row)];
    // The row number given to the cell is what optionClick expects back as the button's tag.
    return QVPhoneBookListCell::folderListCellFromTableView(
        &table, PhoneBookRows::displayName(contact), PhoneBookRows::firstNumber(contact),
        StorageServiceLogic::getAccessImageNamePhoneBook(contact).value_or(""),
        [weak = weakSelf()](pf::Button& button) {
            if (auto self = weak.lock()) self->optionClick(button);
        },
        indexPath.row, false);
}

void PhoneBookViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArray_.size())) return;
    currentPhoneBookItem_ = dataArray_[static_cast<size_t>(indexPath.row)];
    const auto numbers = PhoneBookRows::numbers(*currentPhoneBookItem_);
    // A contact with numbers gets the list even for a single one, so a tap on the row never starts
    // a call by itself. Without numbers, access type 3 opens the contact directly and other types
    // ask first.
    if (!numbers.empty()) {
        showNumberList(numbers);
    } else if (currentPhoneBookItem_->accessType() == 3) {
        openPhoneBookContent();
    } else {
        const auto weak = weakSelf();
        AlertView::alertWithTitle(
            PhoneBookRows::displayName(*currentPhoneBookItem_), pf::localized("message_question_phone_not_set_edit"),
            pf::localized("alert_yes"),
            [weak] {
                if (auto self = weak.lock()) self->openPhoneBookContent();
            },
            pf::localized("alert_no"), {});
    }
}

// ---- the row's sheet

void PhoneBookViewController::optionClick(const pf::Button& button) {
    // The tag is read against the current rows, so it is checked in case they have become fewer
    // since the cell was made.
    const int64_t row = button.tag();
    if (row < 0 || row >= static_cast<int64_t>(dataArray_.size())) return;
    openActionSheet(dataArray_[static_cast<size_t>(row)]);
}

void PhoneBookViewController::openActionSheet(const std::shared_ptr<PhoneBookItem>& contact) {
    if (!contact) return;
    // Stored before the sheet is shown because its answer carries only a button title, not the
    // contact.
    currentPhoneBookItem_ = contact;
    auto sheet = QVActionSheet::initWithTitle(PhoneBookRows::displayName(*contact), weakSelf(),
                                              pf::localized("button_cancel_japanese"));
    sheet->setTag(kSheetTag);
    const auto config = commonAppDelegate::config();
    // The entries depend on the contact, so their positions vary and the answer is matched by
    // title. Each title added here needs a branch with the same localized key in sheetAnswer.
    if (!PhoneBookRows::numbers(*contact).empty()) {
        // The call entry appears whenever there is a number; its flag is false when there is no
        // configuration or no permitted call method.
        const bool callable = config && config->callApps && !config->callApps->allowCallMethod().empty();
        sheet->addButtonWithTitle(pf::localized("title_status_callin"), callable);
    }
    if (!PhoneBookRows::mailAddresses(*contact).empty()) sheet->addButtonWithTitle(pf::localized("word_mail"), true);
    if (config && config->phonebookMapEnabled && !textOf(contact->address).empty()) {
        sheet->addButtonWithTitle(pf::localized("word_map"), true);
    }
    if (!textOf(contact->url).empty()) sheet->addButtonWithTitle(pf::localized("word_hp_show"), true);
    // Access type 3 changes only the wording; both titles lead to openPhoneBookContent.
    sheet->addButtonWithTitle(pf::localized(contact->accessType() == 3 ? "menu_file_show" : "menu_file_edit"), true);
    if (contact->canedit == 1) sheet->addButtonWithTitle(pf::localized("menu_file_delete"), true);
    sheet->setAccessibilityLabel("phonebook-sheet");
    sheet->show();
}

void PhoneBookViewController::selectQVActionSheet(QVActionSheet& sheet, int64_t didDismissWithButtonIndex) {
    // The title is fetched before the sheet is closed. An index without a title ends here with no
    // action.
    const auto title = sheet.buttonTitleAtIndex(didDismissWithButtonIndex);
    sheet.close();
    if (title) sheetAnswer(*title);
}

void PhoneBookViewController::sheetAnswer(const std::string& title) {
    if (!currentPhoneBookItem_) return;
    // A reference into the stored contact. openPhoneBookContent replaces currentPhoneBookItem_, so
    // nothing here may read the reference after that call.
    const PhoneBookItem& contact = *currentPhoneBookItem_;
    if (title == pf::localized("title_status_callin")) {
        offerNumbers(PhoneBookRows::numbers(contact));
    } else if (title == pf::localized("menu_file_edit") || title == pf::localized("menu_file_show")) {
        openPhoneBookContent();
    } else if (title == pf::localized("menu_file_delete")) {
        confirmDelete();
    } else if (title == pf::localized("word_mail")) {
        const auto addresses = PhoneBookRows::mailAddresses(contact);
        // A single address goes straight to the mail form. The sheet offers mail only when there
        // is at least one, so the list is not opened empty.
        if (addresses.size() == 1) {
            composeMail(addresses.front());
        } else {
            showMailList(addresses);
        }
    } else if (title == pf::localized("word_hp_show")) {
        gotoUrl(textOf(contact.url));
    } else if (title == pf::localized("word_map")) {
        openMap();
    }
}

void PhoneBookViewController::offerNumbers(const std::vector<std::string>& numbers) {
    const auto config = commonAppDelegate::config();
    if (numbers.empty() || !config || !config->callApps) return;
    // Several numbers are offered as a list first; a single one goes directly to the choice of
    // call method, with this screen as the last argument.
    if (numbers.size() > 1) {
        showNumberList(numbers);
        return;
    }
    config->callApps->selectSendMethodByName(PhoneBookRows::displayName(*currentPhoneBookItem_), numbers.front(),
                                             weakSelf());
}

void PhoneBookViewController::showNumberList(const std::vector<std::string>& numbers) {
    const std::string name = PhoneBookRows::displayName(*currentPhoneBookItem_);
    std::vector<AlertView::Block> blocks;
    for (const auto& number : numbers) {
        // Name and number are copied into the handler because another contact may be current when
        // it runs. The configuration is fetched again at the tap for the same reason. Each block
        // must keep the position of its number.
        blocks.emplace_back([name, number] {
            const auto config = commonAppDelegate::config();
            if (config && config->callApps) config->callApps->selectSendMethodByName(name, number, {});
        });
    }
    AlertView::alertWithTitle(name, "", numbers, blocks, pf::localized("button_cancel_japanese"), {});
}

void PhoneBookViewController::showMailList(const std::vector<std::string>& addresses) {
    std::vector<AlertView::Block> blocks;
    for (const auto& address : addresses) {
        // The address is copied, and the blocks stay in the order of the addresses because the
        // alert receives them as two parallel lists.
        blocks.emplace_back([weak = weakSelf(), address] {
            if (auto self = weak.lock()) self->composeMail(address);
        });
    }
    AlertView::alertWithTitle(PhoneBookRows::displayName(*currentPhoneBookItem_), "", addresses, blocks,
                              pf::localized("button_cancel_japanese"), {});
}

void PhoneBookViewController::composeMail(const std::string& address) {
    // A device that cannot send mail ends here without an alert, as does a form that could not be
    // created.
    if (!pf::MailComposeViewController::canSendMail()) return;
    auto mail = pf::MailComposeViewController::create();
    if (!mail) return;
    mail->setToRecipients({address});
    mail->setMailComposeDelegate(weakSelf());
    presentViewController(mail, true);
}

void PhoneBookViewController::mailComposeControllerDidFinish(pf::MailComposeViewController& controller,
                                                             pf::MailComposeResult /*result*/) {
    // The form is dismissed here whatever the result, sent or not.
    controller.dismissViewControllerAnimated(true);
}

void PhoneBookViewController::openMap() {
    const auto config = commonAppDelegate::config();
    if (!config || !currentPhoneBookItem_) return;
    (void)pf::Application::shared().openURL(
        ContactLinks::mapLink(config->phonebookMapBase, textOf(currentPhoneBookItem_->address)));
}

void PhoneBookViewController::gotoUrl(const std::string& text) {
    if (text.empty()) return;
    const auto url = ContactLinks::homePage(text);
    // A text that gives no link and a link no application can open end in the same alert; the
    // short-circuit keeps the empty result from being dereferenced.
    if (url && pf::Application::shared().canOpenURL(*url)) {
        (void)pf::Application::shared().openURL(*url);
    } else {
        AlertView::alertWithTitle(pf::localized("message_cannot_open_url"));
    }
}

// ---- delete and open

void PhoneBookViewController::confirmDelete() {
    // Used only to fill the message. The handler does not keep the contact, so deletePhoneBook
    // acts on the one stored when the person confirms.
    const PhoneBookItem& contact = *currentPhoneBookItem_;
    const auto weak = weakSelf();
    AlertView::alertWithTitle(
        pf::localized("menu_file_phonebook_delete"),
        pf::format(pf::localized("message_phonebook_delete"), textOf(contact.name_sei), textOf(contact.name_mei)),
        pf::localized("alert_ok"),
        [weak] {
            if (auto self = weak.lock()) self->deletePhoneBook();
        },
        pf::localized("alert_cancel"), {});
}

void PhoneBookViewController::deletePhoneBook() {
    // Without a key the path would end at the folder itself, so no request is sent.
    if (!currentPhoneBookItem_ || textOf(currentPhoneBookItem_->keyid).empty()) return;
    // Built before leaving the main thread, so the background block carries a finished path and
    // never reads the contact.
    const std::string path = "/PHONEBOOK/" + Path::escapedPathSegment(*currentPhoneBookItem_->keyid);
    commonAppDelegate::showActivitor();
    pf::DispatchQueue::global()->async([path, weak = weakSelf()] {
        (void)StorageServiceLogic::deleteFile(path);
        pf::DispatchQueue::main()->async([weak] {
            commonAppDelegate::hideActivitor();
            // The reload follows whatever the deletion gave, so the list shows what the server
            // then holds. Its own overlay starts only after this one was hidden.
            if (auto self = weak.lock()) self->refreshPhoneBookBackGround();
        });
    });
}

void PhoneBookViewController::openPhoneBookContent() {
    // A copy of the pointer, because the member is replaced below and the old object is still
    // needed to find its place in the list.
    const auto contact = currentPhoneBookItem_;
    if (!contact) return;
    PhoneBookRows::Contacts read;
    // A contact without a key makes no request and keeps this value, so it ends in the failure
    // branch.
    int64_t result = ResultCode::kFailed;
    if (!textOf(contact->keyid).empty()) {
        commonAppDelegate::showActivitor();
        result = StorageServiceLogic::getPhoneBookInfo("/" + Path::escapedPathSegment(*contact->keyid), read, false,
                                                       nullptr);
        commonAppDelegate::hideActivitor();
    }
    // Success alone is not enough: an answer with no contact or with two is treated as a failed
    // read.
    if (result != ResultCode::kSuccess || read.size() != 1) {
        PhoneBookResultAlerts::showContactReadFailure(result);
        return;
    }
    const auto fresh = read.front();
    if (const auto lists = phoneLists()) {
        // Swaps the entry by object identity, not by key, so the hub's list and the editor share
        // the fresh record. If a reload has replaced the entries meanwhile, nothing matches and
        // the list stays as it is. The rows on screen keep the old object until the next
        // refreshData.
        lists->phoneBookArray.change([&](auto& contacts) {
            for (auto& listed : contacts) {
                if (listed == contact) listed = fresh;
            }
        });
    }
    currentPhoneBookItem_ = fresh;
    pushEditor(fresh);
}

void PhoneBookViewController::pushEditor(const std::shared_ptr<PhoneBookItem>& contact) {
    auto editor = PhoneBookEditView::initWithPhoneBookItem(contact);
    // Set before the push so the editor has its delegate from its first appearance.
    editor->setDelegatePhoneBookViewController(weakSelf());
    editor->setHidesBottomBarWhenPushed(true);
    if (const auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

// ---- creating a contact

void PhoneBookViewController::addPhonebookItem() {
    const auto hub = phoneHub();
    const auto lists = phoneLists();
    if (!hub || !lists) return;
    // With a group selected, the new contact takes over that group's range and no question is
    // asked. Index 0, or an index that names no group, leads to the range sheet.
    if (hub->currentGroupIndex != 0 &&
        PhoneBookRows::filterGroup(lists->phoneGroupAllArray.copy(), hub->currentGroupIndex) != nullptr) {
        newPhoneBookItem(true);
        return;
    }
    const auto config = commonAppDelegate::config();
    const auto weak = weakSelf();
    std::vector<AlertView::Block> blocks;
    // The index is the share range itself, 0 person, 1 department and 2 company, so the blocks
    // must match the order of the sheet's titles.
    for (int64_t index = 0; index < 3; ++index) {
        blocks.emplace_back([weak, index] {
            if (auto self = weak.lock()) self->shareRangeChosen(index);
        });
    }
    SheetView::sheetWithTitle(pf::localized("select_share_range_title"), "",
                              {AppConfig::shareRangePerson(), pf::localized("select_busyo_and_below"),
                               AppConfig::shareRangeCompany()},
                              blocks, pf::localized("alert_cancel"), {});
}

void PhoneBookViewController::shareRangeChosen(int64_t index) {
    const auto hub = phoneHub();
    const auto lists = phoneLists();
    if (!hub || !lists) return;
    // Kept in the hub because newPhoneBookItem reads the range from there once the sheets are
    // done.
    hub->currentSegmentSelectIndex = index;
    const auto weak = weakSelf();
    // Only range 1 needs a department and so a second sheet; 0 and 2 go on to the new contact
    // after the delay.
    if (index != 1) {
        pf::DispatchQueue::main()->after(kNewContactDelaySeconds, [weak] {
            if (auto self = weak.lock()) self->newPhoneBookItem(false);
        });
        return;
    }
    std::vector<std::string> names;
    std::vector<AlertView::Block> blocks;
    const auto departments = lists->shareFolderArray.copy();
    for (size_t position = 0; position < departments.size(); ++position) {
        names.push_back(textOf(departments[position]->dirName));
        // Only the position is captured; departmentChosen looks it up again.
        blocks.emplace_back([weak, position] {
            if (auto self = weak.lock()) self->departmentChosen(static_cast<int64_t>(position));
        });
    }
    SheetView::sheetWithTitle(pf::localized("word_department_select"), "", names, blocks, pf::localized("alert_cancel"),
                              {});
}

void PhoneBookViewController::departmentChosen(int64_t index) {
    const auto hub = phoneHub();
    const auto lists = phoneLists();
    if (!hub || !lists) return;
    const auto departments = lists->shareFolderArray.copy();
    // The list is copied anew and may have become shorter while the sheet was open, so the
    // position is checked again. A position that no longer exists creates nothing.
    if (index < 0 || index >= static_cast<int64_t>(departments.size())) return;
    // newPhoneBookItem takes the department from here, so it must be set before the delayed call
    // runs.
    hub->shareTarget1 = textOf(departments[static_cast<size_t>(index)]->shareTarget1);
    hub->currentBranchDepartName = hub->shareTarget1;
    pf::DispatchQueue::main()->after(kNewContactDelaySeconds, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->newPhoneBookItem(false);
    });
}

void PhoneBookViewController::newPhoneBookItem(bool underCurrentGroup) {
    if (checkDisabled()) return;
    const auto hub = phoneHub();
    const auto lists = phoneLists();
    if (!hub || !lists) return;
    const auto groups = lists->phoneGroupAllArray.copy();
    // Without any group there is no editor, only an alert; the test comes before the hub is
    // changed.
    if (groups.empty()) {
        AlertView::alertWithTitle(pf::localized("message_can_not_read_need_data_please_try_again"));
        return;
    }
    hub->noNeedRefresh = true;
    auto editor = PhoneBookEditView::initWithPhoneBookItem(nullptr);
    // Refers to the editor's own record, made because no contact was passed. Filling it here sets
    // the starting values directly, and the editor must stay alive while the reference is used.
    PhoneBookItem& fresh = *editor->phoneInfo();
    // If the selected group has disappeared since the check in addPhonebookItem, this is null and
    // the range last kept in the hub is used.
    const PhoneGroupItem* group = underCurrentGroup ? PhoneBookRows::filterGroup(groups, hub->currentGroupIndex) : nullptr;
    if (group) {
        fresh.shareRange = group->shareRange;
        fresh.shareTarget1 = group->shareTarget1;
        fresh.shareTarget2 = group->shareTarget2;
        fresh.shareTarget3 = group->shareTarget3;
        fresh.groupIndex = group->keyid;
        // The hub's choice follows the group, so it matches the range and department given to the
        // new contact.
        hub->currentSegmentSelectIndex = group->shareRange;
        hub->currentBranchDepartName = group->shareTarget1;
    } else {
        fresh.shareRange = hub->currentSegmentSelectIndex;
        fresh.shareTarget1 = hub->shareTarget1.value_or("");
    }
    // Must come after the range and department are filled in, because the editor filters its
    // groups by them.
    editor->reRangeGroups();
    editor->setDelegatePhoneBookViewController(weakSelf());
    editor->setHidesBottomBarWhenPushed(true);
    if (const auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

bool PhoneBookViewController::checkDisabled() const {
    if (!phoneBookDisabledByServer()) return false;
    const auto config = commonAppDelegate::config();
    // The alert is optional, the answer is not: a disabled phone book returns true either way and
    // the caller stops.
    if (config && config->showAlertIfFunctionDisabled) {
        AlertView::alertWithMessage(pf::localized("message_capability_not_provided"));
    }
    return true;
}

// ---- menu and home

void PhoneBookViewController::menuAction() {
    // Any search ends first, so both menu entries start from the unsearched list.
    leaveSearch();
    const auto weak = weakSelf();
    SheetView::sheetWithTitle(pf::localized("word_menu"), "",
                              {pf::localized("word_group_select"), pf::localized("word_pop_all")},
                              {[weak] {
                                   if (auto self = weak.lock()) self->openGroupList();
                               },
                               [weak] {
                                   const auto self = weak.lock();
                                   const auto hub = phoneHub();
                                   if (!self || !hub) return;
                                   hub->setCurrentGroupIndex(0);
                                   self->refreshData();
                                   self->refreshView();
                               }},
                              pf::localized("button_cancel_japanese"), {});
}

void PhoneBookViewController::openGroupList() {
    auto list = PhoneGroupListView::create();
    // Unlike the editor, the group list keeps the tab bar visible.
    list->setHidesBottomBarWhenPushed(false);
    list->setDelegatePhoneGroupListView2(weakSelf());
    if (const auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void PhoneBookViewController::backToHome() {
    const auto tabs = tabBarController();
    // Pops the controller that holds the tab bar, so the whole telephone part is left, by one
    // level. Without a tab bar nothing happens.
    if (const auto navigation = tabs ? tabs->navigationController() : nullptr) navigation->popViewControllerAnimated(true);
}

// ---- search

void PhoneBookViewController::showSearchBar() {
    // Only shows the bar; the rows stay unfiltered until the search button sets isSearchStatus_.
    phoneGroupSearch_->setHidden(false);
    phoneGroupSearchCancelBtn_->setHidden(false);
    (void)phoneGroupSearch_->becomeFirstResponder();
}

void PhoneBookViewController::searchBarSearchButtonClicked(pf::SearchBar& bar) {
    isSearchStatus_ = true;
    // The text is taken once here, so later typing changes nothing until the search button is
    // pressed again. A reload, a tab change or a return to the screen keeps using it.
    searchedText_ = bar.text();
    refreshData();
    refreshView();
    (void)bar.resignFirstResponder();
    // Called after the focus is given up, so that cancelling remains possible while the results
    // are shown without a keyboard.
    QVViewUtils::enableUISearchBarCancelButton(bar);
}

void PhoneBookViewController::searchBarCancelButtonClicked(pf::SearchBar& /*bar*/) { leaveSearch(); }

void PhoneBookViewController::searchCancelButtonClicked() { leaveSearch(); }

void PhoneBookViewController::leaveSearch() {
    // Both values are reset before refreshData, which reads them. The menu calls this with no
    // search running too; then the rows are simply computed again.
    isSearchStatus_ = false;
    searchedText_.reset();
    if (phoneGroupSearch_) {
        // The next search starts from an empty bar.
        phoneGroupSearch_->setText("");
        phoneGroupSearch_->setHidden(true);
        (void)phoneGroupSearch_->resignFirstResponder();
    }
    if (phoneGroupSearchCancelBtn_) phoneGroupSearchCancelBtn_->setHidden(true);
    refreshData();
    refreshView();
}

}  // namespace qv
