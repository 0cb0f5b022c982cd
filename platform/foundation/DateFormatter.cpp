/*
 * Turns dates into text and back along two separate roads. The pattern-based calls settle the
 * zone, then ask formatterFor for an ICU formatter kept under pattern, locale and zone. HTTP dates
 * do without ICU: rfc1123String prints from fixed English names, while parseHttpDate tries a
 * reader by position first and three scanf patterns after it, with gmtDate checking the fields at
 * the end. Both caches, of formatters and of the last printed second, are thread-local, so they
 * need no lock.
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/IcuText.h"
#include "platform/foundation/IcuTime.h"
#include "platform/foundation/TimeZone.h"

#include <unicode/smpdtfmt.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <tuple>

namespace pf {
namespace {

// Indexed by tm_wday, where Sunday is 0; the order must not change.
constexpr std::array<const char*, 7> weekdayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by tm_mon, where January is 0. monthIndex searches the same table, so printing and
// parsing agree.
constexpr std::array<const char*, 12> monthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

using FormatKey = std::tuple<std::string, std::string, std::string>;  // pattern, locale, zone

// ICU formatters are costly to build and not thread-safe: one per thread and setting.
icu::SimpleDateFormat* formatterFor(const std::string& pattern, const std::string& locale, const std::string& zone) {
    // The pointer handed out belongs to this map. It must stay on this thread and not be kept past
    // the next call, which may clear the map.
    thread_local std::map<FormatKey, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    FormatKey key{pattern, locale, zone};
    auto it = formatters.find(key);
    if (it != formatters.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(icutext::toUnicode(pattern),
                                                             icu::Locale(locale.c_str()), status);
    // Nothing is stored on failure, so the next call with the same settings tries again.
    if (U_FAILURE(status)) return nullptr;
    // adoptTimeZone takes ownership of the raw pointer, hence the release.
    formatter->adoptTimeZone(icutime::zone(zone).release());
    // Without this ICU would roll "2024-02-30" over into March instead of refusing it.
    formatter->setLenient(false);
    // Bounds the cache: a map that has reached 65 entries is emptied before the new one goes in,
    // so the pointer returned below is not affected.
    if (formatters.size() > 64) formatters.clear();
    return formatters.emplace(key, std::move(formatter)).first->second.get();
}

// Case matters: "Nov" gives 10, "nov" gives -1, which gmtDate then refuses as a month below 0.
int monthIndex(const char* name) {
    for (size_t i = 0; i < monthNames.size(); ++i) {
        if (std::strcmp(name, monthNames[i]) == 0) return static_cast<int>(i);
    }
    return -1;
}

// Seconds since 1970 of a GMT calendar time, refusing fields out of range (Feb 30, 25:00).
std::optional<Date> gmtDate(int year, int month, int day, int hour, int minute, int second) {
    // timegm would quietly carry such values into the next larger field, so they are stopped here.
    // A month above 11 needs no test, as monthIndex returns -1 to 11.
    if (month < 0 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || hour < 0 || minute < 0 ||
        second < 0 || year < 1 || year > 9999) {
        return std::nullopt;
    }
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    time_t seconds = ::timegm(&fields);
    // A day up to 31 may still not exist in its month: Feb 30 comes back from timegm as a day in
    // March, and the changed month gives it away.
    if (fields.tm_mday != day || fields.tm_mon != month) return std::nullopt;  // normalised away
    return Date(static_cast<double>(seconds));
}

// The arrays are one longer than the widest scan, %15 and %3, for the terminator. The weekday is
// matched for its letters only and never compared with the date.
struct HttpFields {
    char weekday[16] = {};
    char month[4] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
};

// Fills the fields when the whole text matches the scanf pattern.
template <typename... Targets>
bool scanWhole(const std::string& text, const char* pattern, Targets*... targets) {
    // %n sets this only when the scan gets past the final literal. With seven fields read but
    // "GMT" missing, matched is 7 and consumed is still -1, so the text is refused.
    int consumed = -1;
    int matched = std::sscanf(text.c_str(), pattern, targets..., &consumed);
    // sscanf does not count %n, so matched is compared with the targets alone. Text left over
    // after the pattern makes consumed smaller than the size.
    return matched == static_cast<int>(sizeof...(Targets)) && consumed == static_cast<int>(text.size());
}

std::optional<Date> fromFields(const HttpFields& f, int year) {
    return gmtDate(year, monthIndex(f.month), f.day, f.hour, f.minute, f.second);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The digits at [at, at + count) as a number; nothing when one is not a digit.
std::optional<int> digitsAt(std::string_view text, size_t at, size_t count) {
    // There is no bounds check: the caller makes sure that at + count lies within the text.
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The form servers send, "Sun, 06 Nov 1994 08:49:37 GMT", read by position: a list of
// thousands of rows parses its dates without the scanner. Nothing for any other shape (the
// scanner then reads it by the patterns below, with the same result for this shape).
std::optional<HttpFields> canonicalRfc1123(std::string_view text) {
    // 'a': a letter, '9': a digit, anything else itself.
    static constexpr std::string_view kShape = "aaa, 99 aaa 9999 99:99:99 GMT";
    if (text.size() != kShape.size()) return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const char want = kShape[i];
        // In the shape 'a' and '9' are classes, so neither can stand for itself; the capitals of
        // GMT are compared as they are.
        const bool fits = want == 'a' ? isLetter(text[i]) : want == '9' ? isDigit(text[i]) : text[i] == want;
        if (!fits) return std::nullopt;
    }
    HttpFields f;
    // copy adds no terminator; the zeroed arrays supply it, and monthIndex needs it for strcmp.
    text.copy(f.weekday, 3, 0);
    text.copy(f.month, 3, 8);
    // The shape check has proved these positions to be digits, so the optionals hold a value.
    // Offsets count from 0: day at 5, year at 12, hour at 17.
    f.day = *digitsAt(text, 5, 2);
    f.year = *digitsAt(text, 12, 4);
    f.hour = *digitsAt(text, 17, 2);
    f.minute = *digitsAt(text, 20, 2);
    f.second = *digitsAt(text, 23, 2);
    return f;
}

}  // namespace

DateFormatter::DateFormatter(std::string pattern) : pattern_(std::move(pattern)) {}
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(const DateFormatter& other) = default;
DateFormatter& DateFormatter::operator=(const DateFormatter& other) = default;

// The setters only store text. A setting ICU refuses shows up later, as an empty string or nullopt
// from the calls below.
void DateFormatter::setDateFormat(std::string pattern) { pattern_ = std::move(pattern); }
void DateFormatter::setTimeZone(std::string identifier) { timeZone_ = std::move(identifier); }
void DateFormatter::setLocale(std::string identifier) { locale_ = std::move(identifier); }

std::string DateFormatter::stringFromDate(Date date) const {
    // Looked up on each call and made part of the cache key, so a changed device zone selects
    // another formatter.
    std::string zone = timeZone_.empty() ? TimeZone::defaultIdentifier() : timeZone_;
    icu::SimpleDateFormat* formatter = formatterFor(pattern_, locale_, zone);
    if (!formatter) return {};
    icu::UnicodeString text;
    formatter->format(icutime::toUDate(date.secondsSince1970), text);
    return icutext::toUtf8(text);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    std::string zone = timeZone_.empty() ? TimeZone::defaultIdentifier() : timeZone_;
    icu::SimpleDateFormat* formatter = formatterFor(pattern_, locale_, zone);
    if (!formatter) return std::nullopt;
    icu::UnicodeString input = icutext::toUnicode(text);
    icu::ParsePosition position(0);
    UDate parsed = formatter->parse(input, position);
    // An error index of 0 or more is a failed parse. An index short of the end means trailing
    // text, as in "2024-01-05x" for "yyyy-MM-dd".
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date(icutime::fromUDate(parsed));
}

std::string DateFormatter::rfc1123String(Date date) {
    // Every request stamps its Date, many in a second: each thread keeps its last second's text.
    thread_local bool lastIsSet = false;
    thread_local time_t lastSeconds = 0;
    thread_local std::string lastText;
    // floor rather than a plain cast, which would round towards zero: -0.5 must give -1, the last
    // second of 1969.
    auto seconds = static_cast<time_t>(std::floor(date.secondsSince1970));
    if (lastIsSet && seconds == lastSeconds) return lastText;
    std::tm fields{};
    if (!::gmtime_r(&seconds, &fields)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", weekdayNames[static_cast<size_t>(fields.tm_wday)],
                  fields.tm_mday, monthNames[static_cast<size_t>(fields.tm_mon)], fields.tm_year + 1900, fields.tm_hour,
                  fields.tm_min, fields.tm_sec);
    lastText = text;
    lastSeconds = seconds;
    lastIsSet = true;
    return lastText;
}

std::optional<Date> DateFormatter::parseHttpDate(std::string_view input) {
    // Once the shape fits, this answer is final, even when it is nullopt for a month such as
    // "Foo".
    if (const auto canonical = canonicalRfc1123(input)) return fromFields(*canonical, canonical->year);
    std::string text(input);
    if (text.size() > 64) return std::nullopt;
    // One set of fields serves all three tries. A failed scan may leave some filled, but a scan
    // that succeeds has set all seven.
    HttpFields f;
    // RFC 1123: "Sun, 06 Nov 1994 08:49:37 GMT"
    if (scanWhole(text, "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", f.weekday, &f.day, f.month, &f.year,
                  &f.hour, &f.minute, &f.second)) {
        return fromFields(f, f.year);
    }
    // RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT" (two-digit years from 1970 on)
    if (scanWhole(text, "%15[A-Za-z], %2d-%3[A-Za-z]-%2d %2d:%2d:%2d GMT%n", f.weekday, &f.day, f.month, &f.year,
                  &f.hour, &f.minute, &f.second)) {
        // 94 becomes 1994, 69 becomes 2069 and 70 becomes 1970.
        return fromFields(f, f.year < 70 ? 2000 + f.year : 1900 + f.year);
    }
    // asctime: "Sun Nov  6 08:49:37 1994"
    if (scanWhole(text, "%3[A-Za-z] %3[A-Za-z] %2d %2d:%2d:%2d %4d%n", f.weekday, f.month, &f.day, &f.hour,
                  &f.minute, &f.second, &f.year)) {
        return fromFields(f, f.year);
    }
    return std::nullopt;
}

}  // namespace pf
