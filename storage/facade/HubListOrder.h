#pragma once
// The orders of the hub's shared lists, each a "comes before" test for a stable sort:
//   events      all-day events first (two all-day events: the later access time first), then
//               by the begin time "HHmm", then by the end "yyyyMMddHHmm"
//   groups      the group named like the localised "word_standard_group" first, then by key
//               in the platform's localised order
//   contacts    by reading ("name_kana"), character by character
//   calls       newest first by the RFC 1123 call time; an unreadable time last
// Pure functions; any thread.

#include <string>

namespace qv {

class CalendarEventInfo;
class CalendarLogInfo;
class PhoneBookItem;
class PhoneGroupItem;
class PhoneOutItem;

class HubListOrder {
public:
    HubListOrder() = delete;

    static bool compareEvents(const CalendarEventInfo& a, const CalendarEventInfo& b);
    // The later access time first; an unreadable one counts as the earliest.
    static bool compareByAccessTime(const CalendarLogInfo& a, const CalendarLogInfo& b);
    static bool comparePhoneGroups(const PhoneGroupItem& a, const PhoneGroupItem& b);
    static bool comparePhoneBookKana(const PhoneBookItem& a, const PhoneBookItem& b);
    static bool compareCallTimes(const PhoneOutItem& a, const PhoneOutItem& b);
};

}  // namespace qv
