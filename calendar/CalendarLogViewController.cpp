/*
 * Builds the rows of the day's log from a copy of the hub's list and turns a tap into opening a
 * file or calling a number back. refreshData fills dataArray_ and refreshView makes the table read
 * it again, so the two run in that order when the list may have changed. A tap stores its record
 * in currentItem_, which isShare reads, and then branches on the record's kind. After a call,
 * callPhoneFinish ties it together: it waits for the upload, reloads the hub's list and rebuilds
 * the rows.
 */
#include "calendar/CalendarLogViewController.h"

#include "calendar/CalendarLogRowText.h"
#include "calendar/QVCalendarLogListCell.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/PhoneCallApps.h"
#include "storage/schedule/CalendarLogInfo.h"
#include "storage/facade/HubListCaches.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/phonebook/PhoneOutItem.h"
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <chrono>
#include <string_view>

namespace qv {

namespace {

constexpr CommonPageViewController::Identity kLogPageIdentity = {"word_mylist", "ic_menu_edit_tab", 1, "",
                                                         "Quorvane://EventList"};
constexpr std::string_view kMyFolderFiles = "/FILE/";
constexpr std::string_view kShareFolderFiles = "/SHAREFILE/";

}  // namespace

// The constructor is private, so a page is owned by a shared_ptr from the start, which the
// shared_from_this in callBack needs.
std::shared_ptr<CalendarLogViewController> CalendarLogViewController::create() {
    std::shared_ptr<CalendarLogViewController> page(new CalendarLogViewController());
    page->initialize(kLogPageIdentity);
    return page;
}

void CalendarLogViewController::viewWillAppear(bool animated) {
    CommonPageViewController::viewWillAppear(animated);
    // The bar item is the container's, not this page's, so a right button left on it would stay
    // visible above the log.
    if (auto* item = containerItem()) item->setRightBarButtonItem(nullptr);
    refreshData();
    refreshView();
}

void CalendarLogViewController::viewDidAppear(bool animated) {
    syncTable();
    CommonPageViewController::viewDidAppear(animated);
}

void CalendarLogViewController::goBack() {
    CommonPageViewController::goBack();
    leaveContainer();
    const auto model = hub();
    const auto lists = dayLists();
    if (!model || !lists) return;
    // Counts the hub's whole list, not dataArray_, which lacks the kinds the page does not show.
    model->noNeedRefresh = lists->logListNum.load() == static_cast<int64_t>(lists->logListArray.copy().size());
}

void CalendarLogViewController::refreshData() {
    dataArray_.clear();
    const auto lists = dayLists();
    if (!lists) return;
    // The loop runs over a copy, so std::move empties the copy's pointers and leaves the hub's
    // list intact.
    for (auto& record : lists->logListArray.copy()) {
        if (record && CalendarLogRowText::isListed(record->logType)) dataArray_.push_back(std::move(record));
    }
}

void CalendarLogViewController::refreshView() {
    if (tableView()) tableView()->reloadData();
}

// False until a row has been tapped, and for a record without fileInfo. It tests the key in
// fileInfo, whereas fileRecordOf takes its key from resourcename.
bool CalendarLogViewController::isShare() const {
    return currentItem_ && currentItem_->fileInfo &&
           fileInformation::textOf(currentItem_->fileInfo->uk).starts_with(kShareFolderFiles);
}

// ---- rows

std::shared_ptr<pf::TableViewCell> CalendarLogViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                   pf::IndexPath indexPath) {
    const auto record = recordAt(indexPath);
    const auto config = commonAppDelegate::config();
    const auto user = commonAppDelegate::configDefine();
    const auto row = record ? CalendarLogRowText::of(*record, user ? user->userName.get() : std::string(),
                                                     config && config->hasShortCut)
                            : std::nullopt;
    // An index without a record and a record without a row both end here, with a blank cell
    // instead of a null one.
    if (!row) return std::make_shared<pf::TableViewCell>();
    return QVCalendarLogListCell::folderListCellFromTableView(&table, row->timeLine, row->name, row->icon,
                                                              row->actionLine);
}

double CalendarLogViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
    return kLogRowHeight;
}

// ---- taps

void CalendarLogViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto record = recordAt(indexPath);
    if (!record) return;
    // Set before the switch, so a record whose kind opens nothing becomes the current one too.
    currentItem_ = record;
    switch (record->logType) {
        case CalendarLogInfo::kLogTypeFile: openFile(*record); break;
        case CalendarLogInfo::kLogTypeIncomingCall:
        case CalendarLogInfo::kLogTypeOutgoingCall: callBack(*record); break;
        default: break;
    }
}

std::shared_ptr<fileInformation> CalendarLogViewController::fileRecordOf(const CalendarLogInfo& record) {
    auto file = std::make_shared<fileInformation>();
    file->uk = record.resourcename;
    file->displayName = record.fileName;
    // A negative size is raised to 0 first: cast directly, -1 would become 18446744073709551615.
    file->fileSize = static_cast<uint64_t>(std::max<int64_t>(0, record.fileSize));
    file->timestamp = record.timestamp;
    file->fileExt = StorageServiceLogic::getFileTypeByFileName(record.fileName.value_or(""));
    file->fileType = 0;
    file->owner = record.author;
    return file;
}

// The closing slash is part of each prefix, so "/FILE/a.txt" passes while "/FILES/a.txt" does not.
bool CalendarLogViewController::opensFromLog(const fileInformation& record) {
    const std::string& key = fileInformation::textOf(record.uk);
    return !record.isShortCutOfFolder() && (key.starts_with(kMyFolderFiles) || key.starts_with(kShareFolderFiles));
}

void CalendarLogViewController::openFile(const CalendarLogInfo& record) {
    const auto file = fileRecordOf(record);
    if (!opensFromLog(*file)) return;
    auto option = std::make_shared<OpenFileOption>();
    option->texts[std::string(OpenFileOption::kWillOpenCalendarLogFile)] = "1";
    StorageServiceLogic::openFile(file, option, true, navigationController());
}

void CalendarLogViewController::callBack(const CalendarLogInfo& record) {
    // Name and number exist only in PhoneOutItem; a record of a call kind but another class gives
    // null, and the tap does nothing.
    const auto* call = dynamic_cast<const PhoneOutItem*>(&record);
    const auto config = commonAppDelegate::config();
    if (!call || !config || !config->callApps) return;
    const std::weak_ptr<PhoneCallAppsDelegate> delegate =
        std::static_pointer_cast<CalendarLogViewController>(shared_from_this());
    config->callApps->selectSendMethodByName(call->phoneName, call->phoneNumber.value_or(""), delegate);
}

void CalendarLogViewController::waitForCallUpload() {
    const auto lists = dayLists();
    if (!lists) return;
    const std::shared_future<int64_t> upload = lists->lastCallUpload();
    // A wait of zero seconds only asks for the state, so a finished upload never starts the nested
    // loop.
    if (upload.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return;
    // The upload may wait for this loop (its pause runs on the clock): turn it meanwhile.
    pf::RunLoop::main()->runWhile([upload] {
        (void)upload.wait_for(std::chrono::duration<double>(kCallUploadWaitSeconds));
    });
}

void CalendarLogViewController::callPhoneFinish() {
    commonAppDelegate::showActivitor();
    // The wait comes before the reload, which could otherwise fetch a log that lacks the new call.
    // After a timeout the reload runs all the same, and since its result is dropped, the rows then
    // show whatever the hub holds.
    waitForCallUpload();
    if (const auto lists = dayLists()) (void)lists->refreshLogList();
    syncTable();
    refreshData();
    refreshView();
    commonAppDelegate::hideActivitor();
}

}  // namespace qv
