/*
 * Fills the hub's shared lists through StorageServiceLogic and answers its result codes to the
 * caller. A refresh collects records in a local vector, orders them through HubListOrder where an
 * order is needed, and swaps the vector into its LockedList, so no list lock is held during a
 * request. The event and phone-group reads first list the share folders again, and some results of
 * that listing end them early. The call history also changes locally: a new call enters the list
 * at once and is uploaded on a global queue, its result reaching callers through a future guarded
 * by uploadLock_.
 */
#include "storage/facade/HubListCaches.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CalendarMonthModel.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/Thread.h"
#include "storage/facade/HubListOrder.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qv {

namespace {

constexpr int kWeekDays = 7;
constexpr int64_t kShareRangeEverybody = 2;
constexpr int64_t kShareRangePersonal = 0;
constexpr int64_t kShareRangeFolder = 1;

// The position in this table is the phoneType number a call record carries: the first key is 0,
// "UK_word_call_with_050plus" is 1, the last is 9. Existing entries must keep their places; a new
// key goes at the end.
constexpr std::array<std::string_view, 10> kCallMethodKeys = {
    "UK_word_call_with_sandard",        "UK_word_call_with_050plus",    "UK_word_call_with_mobile_choice",
    "UK_word_call_with_mobile_choice_050", "UK_word_call_with_smartalk", "UK_word_call_with_lalacall",
    "UK_word_call_with_SIPPhone",       "UK_word_call_with_ip_phone",   "UK_word_call_with_call_recording",
    "UK_word_call_with_agephone"};

bool calendarDisabled() {
    const auto record = commonAppDelegate::configDefine();
    return record && record->disableCalendar.load() != 0;
}

bool callLogDisabled() {
    const auto record = commonAppDelegate::configDefine();
    return record && record->disableCallLog.load();
}

// Rolls a day past its month's end over into the months after (the day only grows).
void normalizeDay(pf::DateComponents& parts) {
    // Works month by month: 2023-12-30 plus 6 arrives as day 36, loses December's 31 days and
    // becomes 2024-01-05. A month length of 0 or less returns at once, as subtracting it would
    // never bring the day down.
    for (;;) {
        const int length = static_cast<int>(CalendarMonthModel::daysInMonth(parts.year, parts.month));
        if (length <= 0 || parts.day <= length) return;
        parts.day -= length;
        if (++parts.month > 12) {
            parts.month = 1;
            ++parts.year;
        }
    }
}

// "/yyyy/MM/dd" of the hub's current day.
std::string currentDaySuffix() {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub) return {};
    return pf::format("/%ld/%02ld/%02ld", hub->currentYear, hub->currentMonth, hub->currentDay);
}

// Stable, so records that compare equal keep the order they were read in. `before` gets the
// records themselves, so the list must hold no null pointer.
template <class Record, class Before>
void sortRecords(std::vector<std::shared_ptr<Record>>& records, Before before) {
    std::stable_sort(records.begin(), records.end(), [&](const auto& a, const auto& b) { return before(*a, *b); });
}

std::shared_ptr<PhoneGroupItem> shareRangeGroup(const std::string& name, int64_t range, const std::string& target) {
    auto group = std::make_shared<PhoneGroupItem>();
    group->groupName = name;
    group->shareRange = range;
    group->shareTarget1 = target;
    return group;
}

bool isStandardGroup(const PhoneGroupItem& group) { return group.shareRange == kShareRangePersonal && group.noDelete; }

// The index of the first group with the key ("-1": the first standard group).
std::optional<size_t> groupIndex(const std::vector<std::shared_ptr<PhoneGroupItem>>& groups, const std::string& keyid) {
    for (size_t i = 0; i < groups.size(); ++i) {
        // "-1" is matched by range and noDelete, not by key. For other values a group without a
        // key is no match, since an empty optional equals no string, not even an empty one.
        const bool match = keyid == HubListCaches::kStandardGroupKey ? isStandardGroup(*groups[i])
                                                                      : groups[i]->keyid == keyid;
        if (match) return i;
    }
    return std::nullopt;
}

// Results that end an outgoing call's upload; any other is tried again.
bool endsCallUpload(int64_t result) {
    switch (result) {
        case 1: case 8: case 9: case 16: case 19: case 21: case 25: case 26: case 27: case 30: case 31:
            return true;
        default:
            return false;
    }
}

int64_t uploadCall(const std::shared_ptr<PhoneOutItem>& call) {
    // Named while it runs, so that its pauses can be told from other sleepers.
    const std::string poolName = pf::Thread::currentName();
    pf::Thread::nameCurrentThread(std::string(HubListCaches::kCallUploadThreadName));
    int64_t result = ResultCode::kFailed;
    for (int attempt = 0; attempt < HubListCaches::kCallUploadTries; ++attempt) {
        // The pause stands before a retry, not after a try, so a final failure is answered at
        // once: with three tries there are at most two pauses of one second each.
        if (attempt > 0) (void)pf::Clock::sleepFor(static_cast<double>(HubListCaches::kCallUploadPause.count()));
        result = StorageServiceLogic::uploadCallOut(*call, true);
        if (endsCallUpload(result)) break;
    }
    // The thread goes back to the pool and may serve other work, so it gets its former name again.
    pf::Thread::nameCurrentThread(poolName);
    return result;
}

}  // namespace

int64_t HubListCaches::refreshShareFolder() {
    FileInfoList listed;
    const int64_t result = StorageServiceLogic::getFolderInfo("/SHAREFOLDER", listed, true, nullptr);
    // A missing folder tree counts as a valid answer and replaces the list, so stale folders go;
    // another failure returns before shareFolderArray is touched.
    if (result != ResultCode::kSuccess && result != ResultCode::kNotFound) return result;
    const auto record = commonAppDelegate::configDefine();
    const std::string user = record ? record->userName.get() : std::string();
    Records<CalendarLogDirectoryInfo> folders;
    for (const auto& entry : listed) {
        entry->canEdit = fileInformation::textOf(entry->owner) == user ? 1 : 0;
        if (!entry->isFolder()) continue;
        auto folder = std::make_shared<CalendarLogDirectoryInfo>();
        folder->logType = CalendarLogInfo::kLogTypeFolder;
        folder->dirName = fileInformation::textOf(entry->displayName);
        folder->shareTarget1 = fileInformation::textOf(entry->folderid);
        folder->fileInfo = entry;
        folders.push_back(std::move(folder));
    }
    shareFolderArray.replace(std::move(folders));
    return result;
}

std::string HubListCaches::getShareFolderName(const std::string& folderId) const {
    if (folderId.empty()) return {};
    for (const auto& folder : shareFolderArray.copy()) {
        if (folder->shareTarget1 == folderId) return folder->dirName.value_or(std::string());
    }
    const auto config = commonAppDelegate::config();
    return pf::format(pf::localized("custom_get_name_failed"), config ? config->departmentToSelect() : std::string());
}

std::map<std::string, std::string> HubListCaches::getAllSharedFolderInfo() {
    std::map<std::string, std::string> folders;
    FileInfoList listed;
    // Any result but success gives an empty map, not-found included; updateGroupInfo cannot tell
    // this from having no share folders and then lists just its two fixed ranges.
    if (StorageServiceLogic::getFolderInfo("/SHAREFOLDER", listed, true, nullptr) != ResultCode::kSuccess) return folders;
    for (const auto& entry : listed) {
        if (entry->isFolder()) folders[fileInformation::textOf(entry->displayName)] = fileInformation::textOf(entry->folderid);
    }
    return folders;
}

void HubListCaches::updateGroupInfo() {
    Records<PhoneGroupItem> groups{shareRangeGroup(pf::localized("word_all"), kShareRangeEverybody, {}),
                                   shareRangeGroup(pf::localized("word_myself"), kShareRangePersonal, {})};
    for (const auto& [name, id] : getAllSharedFolderInfo()) {
        groups.push_back(shareRangeGroup(pf::format(pf::localized("custom_share"), name), kShareRangeFolder, id));
    }
    groupInfoArray.replace(std::move(groups));
}

void HubListCaches::updateNetPrintInfo() {
    Records<NetPrintInfo> registrations;
    (void)StorageServiceLogic::getNetPrintInfo(registrations);
    netprintArray.replace(std::move(registrations));
}

int64_t HubListCaches::readDay(const std::string& suffix, EventList& events) {
    const int64_t result = StorageServiceLogic::getEventInfo(suffix, events);
    if (result == ResultCode::kSuccess) sortRecords(events, &HubListOrder::compareEvents);
    return result;
}

int64_t HubListCaches::refreshEventList() {
    if (calendarDisabled()) return kCalendarDisabled;
    const int64_t shared = refreshShareFolder();
    if (shared != ResultCode::kSuccess && shared != ResultCode::kNotFound) return shared;
    EventList events;
    // Neither early return touches eventListArray. Once the day has been requested, the list is
    // replaced whatever the result, so a failed read does not leave an earlier day's events on
    // show.
    const int64_t result = readDay(currentDaySuffix(), events);
    eventListArray.replace(std::move(events));
    return result;
}

int64_t HubListCaches::refreshWeekEventList(pf::Date start) {
    // Both lists are emptied before the read, so no screen takes the former week's events for the
    // new week's while the requests run.
    weekDayArray.replace({});
    weekEventListArray.replace({});
    std::vector<pf::Date> days;
    std::vector<EventList> weekEvents;
    const int64_t answer = readWeekEventList(start, days, weekEvents);
    weekDayArray.replace(std::move(days));
    weekEventListArray.replace(std::move(weekEvents));
    return answer;
}

int64_t HubListCaches::readWeekEventList(pf::Date start, std::vector<pf::Date>& days,
                                         std::vector<EventList>& weekEvents) {
    days.clear();
    weekEvents.clear();
    if (calendarDisabled()) return kCalendarDisabled;
    const int64_t shared = refreshShareFolder();
    if (shared != ResultCode::kSuccess) return shared;
    int64_t answer = ResultCode::kSuccess;
    const pf::Calendar calendar;
    const pf::DateComponents first = calendar.components(start);
    for (int i = 0; i < kWeekDays; ++i) {
        // Calendar days from the first: the same time of day, whatever the day's length.
        pf::DateComponents parts = first;
        parts.day += i;
        // Built from the parts before normalizeDay, so the day may lie past the month's end, as in
        // January 35; the path text below needs the rolled date. When no date comes out, `start`
        // stands in and the lists stay aligned.
        const pf::Date day = calendar.date(parts).value_or(start);
        normalizeDay(parts);
        EventList events;
        const int64_t result = readDay(pf::format("/%ld/%02ld/%02ld", parts.year, parts.month, parts.day), events);
        // Keeps the first failure but reads on: results 1, 9, 4 answer 9. All seven days are
        // pushed in either case, so index i means the same day in both lists.
        if (answer == ResultCode::kSuccess) answer = result;
        days.push_back(day);
        weekEvents.push_back(std::move(events));
    }
    return answer;
}

int64_t HubListCaches::refreshLogList() {
    if (calendarDisabled()) return kCalendarDisabled;
    // Emptied before the request, so the former log is not shown as the current day's; with the
    // calendar off, the return above keeps the old content.
    logListArray.replace({});
    ActivityLogReader::LogList day;
    const int64_t result = StorageServiceLogic::getLogInfo(currentDaySuffix(), day);
    logListArray.replace(std::move(day));
    return result;
}

int64_t HubListCaches::refreshPhoneGroup() {
    const int64_t shared = refreshShareFolder();
    if (shared == ResultCode::kCancelled || shared == ResultCode::kUnauthorized) return shared;
    Records<PhoneGroupItem> groups;
    const int64_t result = StorageServiceLogic::getPhoneBookGroupInfo("", groups);
    phoneGroupAllArray.replace(std::move(groups));
    return result;
}

void HubListCaches::reRangePhoneGroupListByPhoneitem(int64_t shareRange, const std::string& target) {
    Records<PhoneGroupItem> ranged;
    // Makes no request: it filters what refreshPhoneGroup loaded, so that has to run first. For
    // range 1 the folder id must match as well; for 0 and 2 `target` is ignored.
    for (const auto& group : phoneGroupAllArray.copy()) {
        if (group->shareRange != shareRange) continue;
        if (shareRange == kShareRangeFolder && group->shareTarget1 != target) continue;
        ranged.push_back(group);
    }
    sortRecords(ranged, &HubListOrder::comparePhoneGroups);
    // Added after the sort, since comparePhoneGroups would otherwise place it by its name and key.
    // phoneGroupArray therefore holds at least this one row after a call.
    auto createNew = std::make_shared<PhoneGroupItem>();
    createNew->groupName = pf::localized("create_new_phonegroup");
    ranged.push_back(std::move(createNew));
    phoneGroupArray.replace(std::move(ranged));
}

int64_t HubListCaches::getPhoneGroupRowByIndex(const std::string& keyid) const {
    return static_cast<int64_t>(groupIndex(phoneGroupArray.copy(), keyid).value_or(0));
}

std::shared_ptr<PhoneGroupItem> HubListCaches::getPhoneGroupByIndex(const std::string& keyid) const {
    const auto groups = phoneGroupAllArray.copy();
    const auto found = groupIndex(groups, keyid);
    return found ? groups[*found] : nullptr;
}

int64_t HubListCaches::refreshPhoneBook() {
    Records<PhoneBookItem> book;
    const int64_t result = StorageServiceLogic::getPhoneBookInfo("", book, false, nullptr);
    // Sorted and stored without a look at the result, so after a failure the book holds just what
    // this read collected.
    sortRecords(book, &HubListOrder::comparePhoneBookKana);
    phoneBookArray.replace(std::move(book));
    return result;
}

int64_t HubListCaches::refreshQVPhoneBook() {
    Records<PhoneBookItem> book;
    const int64_t result = StorageServiceLogic::getPhoneBookInfo("", book, true, nullptr);
    sortRecords(book, &HubListOrder::comparePhoneBookKana);
    phoneBookQVArray.replace(std::move(book));
    return result;
}

int64_t HubListCaches::loadPhoneOutArrayOnLine() {
    if (callLogDisabled()) {
        phoneOutArray.replace({});
        return ResultCode::kSuccess;
    }
    Records<PhoneOutItem> calls;
    const int64_t result = StorageServiceLogic::getCallOutInfo("", calls);
    // The history's own answer may just have switched call logging off.
    if (callLogDisabled()) {
        phoneOutArray.replace({});
        return ResultCode::kSuccess;
    }
    // A failed or cancelled load keeps the history read before.
    if (result != ResultCode::kSuccess) return result;
    sortRecords(calls, &HubListOrder::compareCallTimes);
    phoneOutArray.replace(std::move(calls));
    return result;
}

int64_t HubListCaches::phoneTypeOf(const std::string& phoneTypeUK) {
    const auto found = std::find(kCallMethodKeys.begin(), kCallMethodKeys.end(), phoneTypeUK);
    return found == kCallMethodKeys.end() ? 0 : static_cast<int64_t>(found - kCallMethodKeys.begin());
}

void HubListCaches::savePhoneOutOnLine(const std::string& number, const std::string& name,
                                       const std::string& phoneTypeUK, pf::Date phoneTime) {
    if (callLogDisabled()) return;
    auto call = std::make_shared<PhoneOutItem>();
    call->phoneName = name;
    call->phoneNumber = number;
    call->logType = CalendarLogInfo::kLogTypeOutgoingCall;
    call->phoneTime = pf::DateFormatter::rfc1123String(phoneTime);
    call->phoneType = phoneTypeOf(phoneTypeUK);
    // Done under one lock: a copy followed by a replace would lose a call another thread adds in
    // between. The new call goes in front to keep the list newest first.
    phoneOutArray.change([&call](Records<PhoneOutItem>& calls) {
        Records<PhoneOutItem> withCall{call};
        withCall.insert(withCall.end(), calls.begin(), calls.end());
        calls.swap(withCall);
    });

    auto done = std::make_shared<std::promise<int64_t>>();
    {
        std::lock_guard lock(uploadLock_);
        // Set before the upload is queued, so lastCallUpload called after this method answers for
        // this call or a later one. An earlier upload runs on, and holders of its future still get
        // its result.
        lastCallUpload_ = done->get_future().share();
    }
    // The closure holds the record and the promise through shared pointers, so both outlive this
    // method. It does not capture `this`, so the upload does not depend on the lifetime of the
    // HubListCaches object.
    pf::DispatchQueue::global()->async([call, done] { done->set_value(uploadCall(call)); });
}

std::shared_future<int64_t> HubListCaches::lastCallUpload() const {
    std::lock_guard lock(uploadLock_);
    // A default-made future has no state to wait on, so before the first upload a ready one
    // holding success is answered instead.
    if (lastCallUpload_.valid()) return lastCallUpload_;
    std::promise<int64_t> none;
    none.set_value(ResultCode::kSuccess);
    return none.get_future().share();
}

}  // namespace qv
