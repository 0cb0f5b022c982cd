/*
 * Keeps a table of net-print registrations in step with the server and lets the user open or
 * delete one. Appearing and the refresh button both run refreshData and then refreshView: the
 * first stores the server's answer in the shared data manager and copies it to dataArray_, which
 * the table callbacks read. The manager's netprintArrayNeedRefresh flag lets another screen hold
 * back one such reload. A deletion goes from optionClick through the alert to alertViewTag and
 * deleteItem, which ends in the same refresh.
 */
#include "browser/NetPrintInfoListViewController.h"

#include "browser/NetPrintPhotoViewController.h"
#include "browser/QVNetPrintListCell.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "storage/files/NetPrintInfo.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NumberText.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

std::string textOfPrint(const std::optional<std::string>& text) { return text.value_or(""); }

// Cuts at each bar and keeps empty pieces, so the result has one piece more than there are bars:
// "a||b" gives "a", "" and "b", and a text without a bar comes back whole. The order is kept,
// since it becomes the order of the tiles and preview pages.
std::vector<std::string> splitAtBars(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
        pieces.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    // The rest after the last bar has no bar to end it, so the loop does not add it.
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

std::shared_ptr<NetPrintInfoListViewController> NetPrintInfoListViewController::create() {
    std::shared_ptr<NetPrintInfoListViewController> list(new NetPrintInfoListViewController());
    list->setTitle(pf::localized("word_print_numbers_list"));
    return list;
}

// Needs a shared_ptr to own the controller already, which create guarantees. Handlers take this
// weak pointer because the controller owns the views that hold them; a strong one would keep both
// alive for good.
std::weak_ptr<NetPrintInfoListViewController> NetPrintInfoListViewController::weakSelf() {
    return std::static_pointer_cast<NetPrintInfoListViewController>(shared_from_this());
}

void NetPrintInfoListViewController::loadView() {
    QVViewController::loadView();
    const double bottom = QVCommon::isIphoneXOverScreenSize() ? 64 : 0;
    tableView_ = std::make_shared<pf::TableView>(
        pf::Rect(0, 0, CommonAppConfig::getScreenWidth(), CommonAppConfig::getScreenHeight() - 64 - bottom),
        pf::TableViewStyle::Plain);
    const auto self = std::static_pointer_cast<NetPrintInfoListViewController>(shared_from_this());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);
    navigationItem().setRightBarButtonItem(
        std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Refresh, [weak = weakSelf()](pf::BarButtonItem&) {
            if (auto alive = weak.lock()) alive->refreshDataAndView();
        }));
}

void NetPrintInfoListViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    refreshDataAndView();
}

void NetPrintInfoListViewController::refreshDataAndView() {
    refreshData();
    refreshView();
}

void NetPrintInfoListViewController::refreshData() {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub) return;
    // The flag works once: a false value skips this reload and is set back to true, so the next
    // call asks the server again. On a skip dataArray_ keeps its rows, and refreshView just
    // redraws them.
    if (!hub->netprintArrayNeedRefresh) {
        hub->netprintArrayNeedRefresh = true;
        return;
    }
    commonAppDelegate::showActivitor();
    const auto navigation = navigationController();
    // The request below blocks until it is answered. The bar's buttons are off meanwhile, and the
    // same navigation object is kept in a local to switch them on again.
    if (navigation) navigation->navigationBar().setUserInteractionEnabled(false);
    reloadFromServer();
    // This copies the vector but shares the registrations, so clearing the manager's array at the
    // next reload leaves the rows shown here in place until the new ones are assigned.
    dataArray_ = hub->netprintArray;
    commonAppDelegate::hideActivitor();
    if (navigation) navigation->navigationBar().setUserInteractionEnabled(true);
}

// Expects the manager to exist, which refreshData has checked. The request's result is ignored:
// whatever reached listed replaces the old array, so a request that delivers nothing leaves the
// list empty.
void NetPrintInfoListViewController::reloadFromServer() {
    const auto hub = commonAppDelegate::calDataManger();
    hub->netprintArray.clear();
    std::vector<std::shared_ptr<NetPrintInfo>> listed;
    (void)StorageServiceLogic::getNetPrintInfo(listed);
    hub->netprintArray = std::move(listed);
}

void NetPrintInfoListViewController::refreshView() {
    // There is no table before loadView, so a refresh made earlier changes only the data.
    if (tableView_) tableView_->reloadData();
}

// ---- rows

int64_t NetPrintInfoListViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(dataArray_.size());
}

double NetPrintInfoListViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return QVNetPrintListCell::kRowHeight;
}

std::shared_ptr<pf::TableViewCell> NetPrintInfoListViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                        pf::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArray_.size())) {
        return std::make_shared<pf::TableViewCell>();
    }
    const NetPrintInfo& info = *dataArray_[static_cast<size_t>(indexPath.row)];
    const int64_t code = pf::integerValue(textOfPrint(info.resultCode));
    // A code below 1 shows the print number, and 1 or more shows the code itself in the "cannot
    // print" text.
    const std::string first = code < 1 ? pf::format(pf::localized("custom_print_number"), textOfPrint(info.printID))
                                       : pf::format(pf::localized("custom_can_not_print"), textOfPrint(info.resultCode));
    return QVNetPrintListCell::folderListCellFromTableView(
        &table, first, textOfPrint(info.fileName), textOfPrint(info.uploadDate), textOfPrint(info.endDate),
        [weak = weakSelf()](pf::Button& button) {
            if (auto alive = weak.lock()) alive->optionClick(button);
        },
        indexPath.row);
}

void NetPrintInfoListViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArray_.size())) return;
    const NetPrintInfo& info = *dataArray_[static_cast<size_t>(indexPath.row)];
    // Only a code of exactly 0 opens the grid; the cell's test is wider, so a row with code -1
    // shows its print number but does not react to a tap.
    if (pf::integerValue(textOfPrint(info.resultCode)) != 0) return;
    const auto navigation = navigationController();
    if (navigation) navigation->pushViewController(NetPrintPhotoViewController::create(splitAtBars(textOfPrint(info.thumbnail))), true);
}

// ---- deleting

void NetPrintInfoListViewController::optionClick(const pf::Button& button) {
    // The button's tag is read as the row number, so it counts only for the rows of the last
    // reload; a tag outside dataArray_ is ignored.
    const int64_t row = button.tag();
    if (row < 0 || row >= static_cast<int64_t>(dataArray_.size())) return;
    delItemId_ = textOfPrint(dataArray_[static_cast<size_t>(row)]->key);
    // Without a key the path built in deleteItem would end at the folder and name no registration,
    // so the question is not even asked.
    if (delItemId_.empty()) return;
    const auto weak = weakSelf();
    auto alert = pf::AlertController::alertControllerWithTitle(pf::localized("message_question_delete_ok"), "",
                                                               pf::AlertControllerStyle::Alert);
    // The index is the button's number that alertViewTag receives: 0 confirms, 1 cancels.
    for (int64_t index : {0, 1}) {
        alert->addAction(pf::AlertAction::actionWithTitle(
            pf::localized(index == 0 ? "alert_ok" : "alert_cancel"),
            index == 0 ? pf::AlertActionStyle::Default : pf::AlertActionStyle::Cancel, [weak, index](auto&) {
                if (auto alive = weak.lock()) alive->alertViewTag(kDeleteAlertTag, index);
            }));
    }
    QVCommon::showAlertController(alert);
}

void NetPrintInfoListViewController::alertViewTag(int64_t tag, int64_t buttonIndex) {
    if (tag != kDeleteAlertTag || buttonIndex != 0) return;
    // The short delay lets the alert's handler return before the blocking request starts. The key
    // is copied into the task, so a later change of delItemId_ cannot redirect the deletion.
    pf::DispatchQueue::main()->after(kDeleteDelaySeconds, [weak = weakSelf(), key = delItemId_] {
        if (auto alive = weak.lock()) alive->deleteItem(key);
    });
}

void NetPrintInfoListViewController::deleteItem(const std::string& key) {
    (void)StorageServiceLogic::deleteFile("/NETPRINT/" + key);
    refreshDataAndView();
}

}  // namespace qv
