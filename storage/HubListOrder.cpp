/*
 * Holds the "comes before" tests for sorting calendar events, phone groups, phone book entries and
 * calls. Each returns false for two equal records, as a strict ordering must. Absent dates and
 * texts are given a fixed place instead of being refused.
 */
#include "storage/HubListOrder.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "storage/CalendarEventInfo.h"
#include "storage/PhoneBookItem.h"
#include "storage/PhoneGroupItem.h"
#include "storage/PhoneOutItem.h"

#include <optional>
#include <string_view>

namespace qv {

namespace {

std::optional<pf::Date> httpDate(const CalendarLogInfo::Text& text) {
    return text ? pf::DateFormatter::parseHttpDate(*text) : std::nullopt;
}

bool isNamedStandardGroup(const PhoneGroupItem& group) {
    return group.groupName.value_or(std::string()) == pf::localized("word_standard_group");
}

}  // namespace

bool HubListOrder::compareEvents(const CalendarEventInfo& a, const CalendarEventInfo& b) {
    // Two all-day events go by latest access, since their hours are not compared; an all-day event
    // precedes a timed one.
    if (a.isAllday && b.isAllday) return compareByAccessTime(a, b);
    if (a.isAllday != b.isAllday) return a.isAllday;
    // Zero padding makes text order match time order: 9:05 gives "0905", before "1030", while
    // "905" would sort after it. Only hour and minute count here, not the start date; equal starts
    // are settled by the full end time.
    const std::string beginA = pf::format("%02ld%02ld", a.beginHour, a.beginMin);
    const std::string beginB = pf::format("%02ld%02ld", b.beginHour, b.beginMin);
    if (beginA != beginB) return beginA < beginB;
    return pf::format("%04ld%02ld%02ld%02ld%02ld", a.endyear, a.endmonth, a.endday, a.endHour, a.endMin) <
           pf::format("%04ld%02ld%02ld%02ld%02ld", b.endyear, b.endmonth, b.endday, b.endHour, b.endMin);
}

bool HubListOrder::compareByAccessTime(const CalendarLogInfo& a, const CalendarLogInfo& b) {
    // An empty optional compares less than any date, so with the newest first, records without a
    // date come last.
    return httpDate(a.accessTime) > httpDate(b.accessTime);
}

bool HubListOrder::comparePhoneGroups(const PhoneGroupItem& a, const PhoneGroupItem& b) {
    const bool standardA = isNamedStandardGroup(a);
    // The standard group is known by its localized name and leads the list; two groups with that
    // name count as equal.
    if (standardA || isNamedStandardGroup(b)) return standardA && !isNamedStandardGroup(b);
    return pf::compareLocalized(a.keyid.value_or(std::string()), b.keyid.value_or(std::string())) < 0;
}

bool HubListOrder::comparePhoneBookKana(const PhoneBookItem& a, const PhoneBookItem& b) {
    // Compared where they lie: a sort of thousands makes no copies.
    const std::string_view kanaA = a.name_kana ? std::string_view(*a.name_kana) : std::string_view();
    const std::string_view kanaB = b.name_kana ? std::string_view(*b.name_kana) : std::string_view();
    // A plain byte comparison, not a localized one; an absent reading counts as empty and comes
    // first.
    return kanaA < kanaB;
}

bool HubListOrder::compareCallTimes(const PhoneOutItem& a, const PhoneOutItem& b) {
    const auto timeA = httpDate(a.phoneTime);
    const auto timeB = httpDate(b.phoneTime);
    // A call with a date precedes one without, and two without count as equal; past this test both
    // can be dereferenced.
    if (!timeA || !timeB) return timeA.has_value() && !timeB.has_value();
    return *timeA > *timeB;
}

}  // namespace qv
