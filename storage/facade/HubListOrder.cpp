/*
 * Decides which of two records comes first, for the stable sorts HubListCaches runs. Each test is
 * strict: two records that rank equal answer false both ways, as std::stable_sort requires, and so
 * keep their order. Access and call times are parsed from text at each comparison, while event
 * times are compared as numbers where possible.
 */
#include "storage/facade/HubListOrder.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/phonebook/PhoneOutItem.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <string_view>

namespace qv {

namespace {

// Missing and unreadable text give the same empty optional, which the time comparisons place last.
std::optional<pf::Date> httpDate(const CalendarLogInfo::Text& text) {
    return text ? pf::DateFormatter::parseHttpDate(*text) : std::nullopt;
}

bool isNamedStandardGroup(const PhoneGroupItem& group) {
    return group.groupName.value_or(std::string()) == pf::localized("word_standard_group");
}

// Whether every number fits its zero-padded field ("%02ld": 0-99, "%04ld": 0-9999), so that
// comparing the numbers in turn orders them as their padded texts would.
bool fitsFields(std::initializer_list<std::pair<int64_t, int64_t>> numbersAndLimits) {
    for (const auto& [number, limit] : numbersAndLimits) {
        if (number < 0 || number >= limit) return false;
    }
    return true;
}

constexpr int64_t kTwoDigits = 100;
constexpr int64_t kFourDigits = 10000;

std::string beginText(const CalendarEventInfo& e) { return pf::format("%02ld%02ld", e.beginHour, e.beginMin); }

std::string endText(const CalendarEventInfo& e) {
    return pf::format("%04ld%02ld%02ld%02ld%02ld", e.endyear, e.endmonth, e.endday, e.endHour, e.endMin);
}

}  // namespace

bool HubListOrder::compareEvents(const CalendarEventInfo& a, const CalendarEventInfo& b) {
    if (a.isAllday && b.isAllday) return compareByAccessTime(a, b);
    if (a.isAllday != b.isAllday) return a.isAllday;
    // Ordered as the texts "HHmm", then "yyyyMMddHHmm" of the end; compared as numbers where
    // that gives the same order (a sort compares often), as texts where a number is too wide.
    const auto beginFits = [](const CalendarEventInfo& e) {
        return fitsFields({{e.beginHour, kTwoDigits}, {e.beginMin, kTwoDigits}});
    };
    // 9:05 and 10:00 compare as 9 < 10, just as "0905" < "1000" would. With either event out of
    // range both go through text, so a number is never set against a text.
    if (beginFits(a) && beginFits(b)) {
        const auto beginA = std::tie(a.beginHour, a.beginMin);
        const auto beginB = std::tie(b.beginHour, b.beginMin);
        if (beginA != beginB) return beginA < beginB;
    } else if (const std::string beginA = beginText(a), beginB = beginText(b); beginA != beginB) {
        return beginA < beginB;
    }
    const auto endFits = [](const CalendarEventInfo& e) {
        return fitsFields({{e.endyear, kFourDigits}, {e.endmonth, kTwoDigits}, {e.endday, kTwoDigits},
                           {e.endHour, kTwoDigits}, {e.endMin, kTwoDigits}});
    };
    // Reached when the begin times are equal. An end of 2024-01-31 23:50 comes before 2024-02-01
    // 00:10: the years tie and month 1 < 2 decides.
    if (endFits(a) && endFits(b)) {
        return std::tie(a.endyear, a.endmonth, a.endday, a.endHour, a.endMin) <
               std::tie(b.endyear, b.endmonth, b.endday, b.endHour, b.endMin);
    }
    return endText(a) < endText(b);
}

bool HubListOrder::compareByAccessTime(const CalendarLogInfo& a, const CalendarLogInfo& b) {
    // An empty optional is less than any value, so with > an unreadable time sorts last, and two
    // unreadable ones rank equal.
    return httpDate(a.accessTime) > httpDate(b.accessTime);
}

bool HubListOrder::comparePhoneGroups(const PhoneGroupItem& a, const PhoneGroupItem& b) {
    const bool standardA = isNamedStandardGroup(a);
    // When both names match, the answer is false both ways; returning standardA alone would put
    // each before the other and break the sort.
    if (standardA || isNamedStandardGroup(b)) return standardA && !isNamedStandardGroup(b);
    return pf::compareLocalized(a.keyid.value_or(std::string()), b.keyid.value_or(std::string())) < 0;
}

bool HubListOrder::comparePhoneBookKana(const PhoneBookItem& a, const PhoneBookItem& b) {
    // Compared where they lie: a sort of thousands makes no copies.
    const std::string_view kanaA = a.name_kana ? std::string_view(*a.name_kana) : std::string_view();
    const std::string_view kanaB = b.name_kana ? std::string_view(*b.name_kana) : std::string_view();
    // A contact without a reading counts as an empty text and so comes before those that have one.
    return kanaA < kanaB;
}

bool HubListOrder::compareCallTimes(const PhoneOutItem& a, const PhoneOutItem& b) {
    const auto timeA = httpDate(a.phoneTime);
    const auto timeB = httpDate(b.phoneTime);
    // With one time unreadable the readable one goes first; with both unreadable neither does.
    if (!timeA || !timeB) return timeA.has_value() && !timeB.has_value();
    return *timeA > *timeB;
}

}  // namespace qv
