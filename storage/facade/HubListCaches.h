#pragma once
// The lists the session hub keeps for the screens of the calendar, the phone book and the
// call history, so that a list one screen loads is there for the next: share folders and
// share ranges, net-print registrations, a day's and a week's events, a day's activity log,
// phone-book groups, the phone book and the extension book, and the call history. Each has
// one refresh that replaces its content from the server through the storage facade and
// answers the facade's result; 17 (kCalendarDisabled) without a request for the calendar's
// lists while the server has switched the calendar off.
//
// Threads: refreshes run synchronous requests on the caller's thread (main thread, global
// queues, the weekly list's thread). Every list has its own lock (LockedList); screens read
// copies. An outgoing call is uploaded on a global queue, tried kCallUploadTries times at
// most, kCallUploadPause apart on pf::Clock.
//
// The hub holds one, made at start-up through HubListCachesSeam (StorageConnections).

#include "platform/foundation/Date.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/facade/LockedList.h"
#include "storage/files/NetPrintInfo.h"
#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/phonebook/PhoneOutItem.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class HubListCaches {
public:
    template <class Record>
    using Records = std::vector<std::shared_ptr<Record>>;
    using EventList = Records<CalendarEventInfo>;

    static constexpr int64_t kCalendarDisabled = 17;
    static constexpr std::string_view kStandardGroupKey = "-1";
    static constexpr int kCallUploadTries = 3;
    static constexpr std::chrono::seconds kCallUploadPause{1};
    // The name of the thread while it uploads a call.
    static constexpr std::string_view kCallUploadThreadName = "call-upload";

    LockedList<std::shared_ptr<CalendarLogDirectoryInfo>> shareFolderArray;
    LockedList<std::shared_ptr<PhoneGroupItem>> groupInfoArray;
    LockedList<std::shared_ptr<NetPrintInfo>> netprintArray;
    LockedList<std::shared_ptr<CalendarEventInfo>> eventListArray;
    LockedList<pf::Date> weekDayArray;
    LockedList<EventList> weekEventListArray;
    LockedList<std::shared_ptr<CalendarLogInfo>> logListArray;
    LockedList<std::shared_ptr<PhoneGroupItem>> phoneGroupAllArray;
    LockedList<std::shared_ptr<PhoneGroupItem>> phoneGroupArray;
    LockedList<std::shared_ptr<PhoneBookItem>> phoneBookArray;
    LockedList<std::shared_ptr<PhoneBookItem>> phoneBookQVArray;
    LockedList<std::shared_ptr<PhoneOutItem>> phoneOutArray;

    // ---- share folders and share ranges
    // "/SHAREFOLDER" listed silently; on 1 or 9 each record is editable when its owner is the
    // signed-in user and the folders replace the list; any other result leaves it.
    int64_t refreshShareFolder();
    // The name of the share folder of that id; "" for an empty id; the localised
    // "custom_get_name_failed" with the edition's department text when none has it.
    std::string getShareFolderName(const std::string& folderId) const;
    // Share folder name → id from a silent listing (result 1 only; a later name wins).
    static std::map<std::string, std::string> getAllSharedFolderInfo();
    // Everybody, myself, then one entry per share folder.
    void updateGroupInfo();

    // ---- net print
    void updateNetPrintInfo();

    // ---- events and the activity log of the hub's current day
    int64_t refreshEventList();
    // Seven days from `start`, stepping by calendar days in the device's zone (a
    // daylight-saving change never shifts a day); every day is read, the first result other
    // than 1 is answered. Replaces weekDayArray and weekEventListArray.
    int64_t refreshWeekEventList(pf::Date start);
    // The same read into lists the caller owns (emptied first), leaving the hub's week lists
    // alone: the weekly list's carry-over pass reads the week before while the screen holds
    // copies of the hub's.
    int64_t readWeekEventList(pf::Date start, std::vector<pf::Date>& days, std::vector<EventList>& weekEvents);
    int64_t refreshLogList();
    // The number of log records the day pages compare logListArray with; nothing sets it, so
    // it stays 0.
    std::atomic<int64_t> logListNum{0};

    // ---- phone-book groups
    // 4 and 16 of the share-folder read are answered with the groups left as they were.
    int64_t refreshPhoneGroup();
    // The groups of a share range (and, for range 1, of that share folder), sorted, and the
    // create-new row last.
    void reRangePhoneGroupListByPhoneitem(int64_t shareRange, const std::string& target);
    // The row of the group with that key in phoneGroupArray ("-1": the first standard group);
    // 0 when none.
    int64_t getPhoneGroupRowByIndex(const std::string& keyid) const;
    // The same lookup in phoneGroupAllArray; nothing when none.
    std::shared_ptr<PhoneGroupItem> getPhoneGroupByIndex(const std::string& keyid) const;
    Records<PhoneGroupItem> getPhoneGroupArrayEnabled() const { return phoneGroupAllArray.copy(); }

    // ---- the phone books
    int64_t refreshPhoneBook();
    int64_t refreshQVPhoneBook();

    // ---- the call history
    // Newest first (by the parsed time, stable; a time that does not parse last); empty and 1
    // when call logging is off, also when the history's own answer switched it off. Only a
    // successful answer replaces the list: on any other result it keeps what it held.
    int64_t loadPhoneOutArrayOnLine();
    // Records the call first in the history and uploads it off the caller's thread; nothing
    // when call logging is off. `phoneTypeUK` names the call method.
    void savePhoneOutOnLine(const std::string& number, const std::string& name, const std::string& phoneTypeUK,
                            pf::Date phoneTime);
    // The last call upload's final result (1 at once when none was started).
    std::shared_future<int64_t> lastCallUpload() const;
    // The call method's number of a call-method key; 0 for an unknown key.
    static int64_t phoneTypeOf(const std::string& phoneTypeUK);

private:
    // The events of one day "/yyyy/MM/dd", sorted when read whole.
    static int64_t readDay(const std::string& suffix, EventList& events);

    mutable std::mutex uploadLock_;  // guards lastCallUpload_
    std::shared_future<int64_t> lastCallUpload_;
};

}  // namespace qv
