/*
 * Shows the phone-call records of one direction as a table and offers to call a tapped entry back.
 * The rows are a filtered copy of the hub's shared call list, so each change runs in two steps:
 * refreshData() rebuilds dataArray_, then refreshView() has the table read it again. Appearing
 * runs both steps at once on what the hub already holds, and a queued loadArray() repeats them
 * after a possible server load. A tap stores the chosen record in currentItem_, which the alert's
 * answer reads later.
 */
#include "phonebook/CallHistoryList.h"

#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "config/ConfigInfo.h"
#include "config/PhoneCallApps.h"
#include "phonebook/PhoneBookResultAlerts.h"
#include "phonebook/QVCallHistoryListCell.h"
#include "storage/facade/HubListCaches.h"
#include "storage/phonebook/PhoneOutItem.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace qv {

namespace {

// Null when there is no hub, so callers test the result. The returned shared pointer keeps the
// caches alive while they are used.
std::shared_ptr<HubListCaches> callLists() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->listCaches : nullptr;
}

// A missing configuration record counts as not switched off, so loading goes ahead without one.
bool phoneBookSwitchedOff() {
    const auto record = commonAppDelegate::configDefine();
    return record && record->disablePhoneBookAndGroup.load() != 0;
}

}  // namespace

// The direction is kept by reference, so the object passed in must outlive this controller.
CallHistoryList::CallHistoryList(const Direction& direction) : direction_(direction) {
    const std::string title = pf::localized(std::string(direction.titleKey));
    setTitle(title);
    pf::TabBarItem& item = tabBarItem();
    item.title = title;
    item.image = pf::Image::named(std::string(direction.tabImage));
    item.selectedImage = pf::Image::named(std::string(direction.selectedTabImage));
    item.tag = 2;
}

// shared_from_this() needs an object already owned by a shared_ptr, so this can't be used in the
// constructor; the table is therefore wired up in loadView().
std::weak_ptr<CallHistoryList> CallHistoryList::weakSelf() {
    return std::static_pointer_cast<CallHistoryList>(shared_from_this());
}

std::string CallHistoryList::nameAndNumber(const PhoneOutItem& call) {
    return call.phoneName.value_or("") + "  " + call.phoneNumber.value_or("");
}

// Only the space character goes: "03 1234-5678" becomes "031234-5678". A missing number gives an
// empty string.
std::string CallHistoryList::dialledNumber(const PhoneOutItem& call) {
    std::string number = call.phoneNumber.value_or("");
    number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
    return number;
}

void CallHistoryList::loadView() {
    QVViewController::loadView();
    // With a screen height of 812 and the extra 57 taken off, the table is 812 - 64 - 48 - 57 =
    // 643 high; at 667 without it, 555.
    const double tall = QVCommon::isIphoneXOverScreenSize() ? 57 : 0;
    tableView_ = std::make_shared<pf::TableView>(
        pf::Rect(0, 0, CommonAppConfig::getScreenWidth(), CommonAppConfig::getScreenHeight() - 64 - 48 - tall),
        pf::TableViewStyle::Plain);
    tableView_->setDataSource(weakSelf());
    tableView_->setDelegate(weakSelf());
    tableView_->setAccessibilityLabel(std::string(direction_.titleKey));
    view()->addSubview(tableView_);
    dataArray_.clear();
    if (const auto hub = commonAppDelegate::calDataManger()) ((*hub).*(direction_.loaded)).store(false);
}

void CallHistoryList::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("button_home"), pf::BarButtonItemStyle::Plain, [weak = weakSelf()](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->backToHome();
        }));
    navigationItem().setRightBarButtonItem(nullptr);
    refreshData();
    refreshView();
}

void CallHistoryList::viewDidAppear(bool animated) {
    QVViewController::viewDidAppear(animated);
    // The weak pointer lets the queued block do nothing if the controller is gone by the time it
    // runs.
    pf::DispatchQueue::main()->async([weak = weakSelf()] {
        if (auto self = weak.lock()) self->loadArray();
    });
}

void CallHistoryList::loadArray() {
    // Leaving before the flag is touched keeps the one load available for a later appearance, once
    // the switch is lifted.
    if (phoneBookSwitchedOff()) return;
    const auto hub = commonAppDelegate::calDataManger();
    const auto lists = callLists();
    if (!hub || !lists) return;
    std::atomic<bool>& loaded = (*hub).*(direction_.loaded);
    // exchange() tests and sets the flag in one step, so a second call finds it set and skips the
    // request. It stays set whatever the result, so a failed load isn't repeated until loadView()
    // clears it.
    if (!loaded.exchange(true)) {
        commonAppDelegate::showActivitor();
        const int64_t result = lists->loadPhoneOutArrayOnLine();
        commonAppDelegate::hideActivitor();
        PhoneBookResultAlerts::showCallHistoryResult(result);
    }
    refreshData();
    refreshView();
}

void CallHistoryList::refreshData() {
    dataArray_.clear();
    const auto lists = callLists();
    if (!lists) return;
    // The loop runs over a copy of the list, so moving the pointers out leaves the hub's own list
    // intact. The hub's order is kept, and the records themselves are shared with it.
    for (auto& call : lists->phoneOutArray.copy()) {
        if (call->logType == direction_.logType) dataArray_.push_back(std::move(call));
    }
}

void CallHistoryList::refreshView() {
    if (tableView_) tableView_->reloadData();
}

void CallHistoryList::backToHome() {
    const auto tabs = tabBarController();
    // The pop is made on the navigation controller that holds the tab bar, so the whole tab bar is
    // left, not just this tab.
    if (const auto navigation = tabs ? tabs->navigationController() : nullptr) navigation->popViewControllerAnimated(true);
}

void CallHistoryList::callPhoneFinish() {
    commonAppDelegate::showActivitor();
    // Only redraws the rows already held; dataArray_ is filtered again at the next appearance.
    refreshView();
    commonAppDelegate::hideActivitor();
}

// ---- table

int64_t CallHistoryList::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(dataArray_.size());
}

double CallHistoryList::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell> CallHistoryList::cellForRowAtIndexPath(pf::TableView& table,
                                                                          pf::IndexPath indexPath) {
    // An index outside the current rows gets an empty cell instead of reading past the end of
    // dataArray_.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArray_.size())) {
        return std::make_shared<pf::TableViewCell>();
    }
    const PhoneOutItem& call = *dataArray_[static_cast<size_t>(indexPath.row)];
    return QVCallHistoryListCell::folderListCellFromTableView(
        &table, CalendarDataManager::gmtToLongTime(call.phoneTime.value_or("")), nameAndNumber(call),
        std::string(direction_.rowIcon));
}

void CallHistoryList::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArray_.size())) return;
    // Sharing ownership keeps the record valid while the alert is open, even if refreshData()
    // rebuilds the rows meanwhile. It is set even for a row without a number, but then no alert
    // follows.
    currentItem_ = dataArray_[static_cast<size_t>(indexPath.row)];
    if (currentItem_->phoneNumber.value_or("").empty()) return;
    AlertView::alertWithTitle(
        currentItem_->phoneName.value_or(""), "", dialledNumber(*currentItem_),
        [weak = weakSelf()] {
            if (auto self = weak.lock()) self->alertViewTag(kCallBackTag, 0);
        },
        pf::localized("button_cancel_japanese"), {});
}

void CallHistoryList::alertViewTag(int64_t tag, int64_t didDismissWithButtonIndex) {
    // currentItem_ is null until a row has been tapped, so an answer arriving before that is
    // ignored.
    if (tag != kCallBackTag || didDismissWithButtonIndex == -1 || !currentItem_) return;
    const auto config = commonAppDelegate::config();
    if (!config || !config->callApps) return;
    // The name is handed on as the optional it is, while the alert showed an empty title for a
    // missing one; the number is stripped again just as for the button.
    config->callApps->selectSendMethodByName(currentItem_->phoneName, dialledNumber(*currentItem_), {});
}

}  // namespace qv
