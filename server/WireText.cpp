/*
 * Converts between the text of requests and answers and the values the server works with:
 * percent-encoding, UTF-8, XML and CSV text, HTTP dates, byte ranges and integers. The functions
 * keep no state between calls, and the parsers report bad input through an empty or unset result
 * instead of throwing. XML and CSV output both pass through toXmlText, which rests on
 * utf8CharacterAt, so broken bytes are replaced before any quoting. Dates are read by three format
 * readers built on DateReader, and secondsOf then checks and converts the fields. Letter case is
 * handled for ASCII only.
 */
#include "server/WireText.h"

#include <chrono>
#include <cctype>
#include <charconv>
#include <cstring>
#include <ctime>
#include <algorithm>

namespace qvserver::wire {

// Written out instead of using tolower, so the locale has no influence and the bytes of multi-byte
// UTF-8 characters stay unchanged.
static char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
// An empty prefix matches everything.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Matches whole words: "/FILE" is a root of "/FILE" and "/FILE/a" but not of "/FILES".
bool hasRoot(std::string_view path, std::string_view word) {
    return startsWith(path, word) && (path.size() == word.size() || path[word.size()] == '/');
}

std::string toLower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = lowerAscii(c);
    return out;
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes once and never fails: an incomplete or malformed escape such as "%4" or "%zz" stays as
// written, and "%2541" becomes "%41". '+' is not turned into a blank. The result can hold NUL or
// bytes that are not UTF-8, so callers have to check for those themselves.
std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                // Skips the two digits; the loop's own step passes the percent sign.
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

namespace {

// One UTF-8 character at `at`: its code point and length; nothing for a broken sequence, an
// overlong form, a surrogate or a value past U+10FFFF.
struct Utf8Character {
    uint32_t value = 0;
    std::size_t length = 0;
};

// `at` must lie inside the text, since the lead byte is read without a check.
std::optional<Utf8Character> utf8CharacterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    Utf8Character character;
    if (lead < 0x80) return Utf8Character{lead, 1};
    // C0 and C1 are left out because they could only start overlong two-byte forms. That is why
    // the overlong test further down looks at lengths 3 and 4 alone.
    if (lead >= 0xC2 && lead <= 0xDF) {
        character = {lead & 0x1FU, 2};
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        character = {lead & 0x0FU, 3};
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        character = {lead & 0x07U, 4};
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is broken; without this test the loop would read
    // past the end.
    if (text.size() - at < character.length) return std::nullopt;
    for (std::size_t k = 1; k < character.length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0U) != 0x80U) return std::nullopt;
        // Each continuation byte adds six bits: E2 82 AC starts with 2, grows to 0x82 and ends as
        // 0x20AC, the euro sign.
        character.value = (character.value << 6) | (next & 0x3FU);
    }
    const uint32_t value = character.value;
    // Values that would have fitted a shorter form: E0 80 80 decodes to 0 and is refused here.
    const bool overlong = (character.length == 3 && value < 0x800) || (character.length == 4 && value < 0x10000);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return std::nullopt;
    return character;
}

// XML 1.0's Char: tab, line feed, carriage return, and from U+0020 on but U+FFFE and U+FFFF
// (surrogates are no UTF-8 characters at all).
bool isXmlCharacter(uint32_t value) {
    return value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value != 0xFFFE && value != 0xFFFF);
}

// Whether every character of the text is UTF-8 and passes `allowed`.
template <typename Allowed>
bool everyCharacter(std::string_view text, Allowed allowed) {
    for (std::size_t i = 0; i < text.size();) {
        const auto character = utf8CharacterAt(text, i);
        if (!character || !allowed(character->value)) return false;
        i += character->length;
    }
    return true;
}

}  // namespace

// Accepts NUL and other control characters, which isXmlText refuses.
bool isUtf8(std::string_view text) {
    return everyCharacter(text, [](uint32_t) { return true; });
}

bool isXmlText(std::string_view text) {
    return everyCharacter(text, isXmlCharacter);
}

std::string toXmlText(std::string_view text) {
    if (isXmlText(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto character = utf8CharacterAt(text, i);
        if (character && isXmlCharacter(character->value)) {
            out.append(text.substr(i, character->length));
            i += character->length;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD for the byte that starts no allowed character
            // Moves on by one byte only, so a good character right after a broken one is kept. E2
            // 82 followed by 'x' gives two replacement characters and then 'x'.
            ++i;
        }
    }
    return out;
}

// Makes control bytes visible, a line feed as "%0A". A '%' in the text is not escaped, so the
// result cannot be reliably decoded back.
std::string escapeControls(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out.push_back('%');
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Keeps empty parts: "a//b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        // For the last part `end` is npos; the count is then larger than what is left, and substr
        // cuts it to the rest of the text.
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// Both tables are indexed by the fields of std::tm, Sunday and January being 0, and serve for
// writing as well as for reading dates.
static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Uses its own name tables because strftime would follow the locale. Milliseconds are cut off, so
// 1999 is written as one second past the epoch.
std::string rfc1123(int64_t millisSince1970) {
    const std::time_t seconds = static_cast<std::time_t>(millisSince1970 / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday], parts.tm_mday,
                  kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

namespace {

// Reads one HTTP date field by field; every field has its exact width and nothing is skipped.
class DateReader {
public:
    explicit DateReader(std::string_view text) : rest_(text) {}

    // Consumes the text only when it matches, so alternatives can be tried one after another at
    // the same place.
    bool literal(std::string_view expected) {
        if (!startsWith(rest_, expected)) return false;
        rest_.remove_prefix(expected.size());
        return true;
    }
    // Exactly `count` decimal digits.
    std::optional<int> digits(std::size_t count) {
        // Signs and blanks are refused, and a failure consumes nothing. The callers ask for at
        // most four digits, so the int cannot overflow.
        if (rest_.size() < count) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (rest_[i] < '0' || rest_[i] > '9') return std::nullopt;
            value = value * 10 + (rest_[i] - '0');
        }
        rest_.remove_prefix(count);
        return value;
    }
    // A day of the month as asctime writes it: two digits, or a blank and one digit.
    std::optional<int> paddedDay() {
        if (literal(" ")) return digits(1);
        return digits(2);
    }
    std::optional<int> month() {
        for (int i = 0; i < 12; ++i) {
            if (literal(kMonths[i])) return i;
        }
        return std::nullopt;
    }
    bool shortDayName() {
        // any_of stops at the first match, so one name is consumed. Which day it was is not kept
        // or compared with the date.
        return std::any_of(std::begin(kDays), std::end(kDays), [this](const char* day) { return literal(day); });
    }
    bool longDayName() {
        static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
        return std::any_of(std::begin(names), std::end(names), [this](const char* day) { return literal(day); });
    }
    // "hh:mm:ss"
    bool time(int& hour, int& minute, int& second) {
        const auto h = digits(2);
        const auto m = literal(":") ? digits(2) : std::nullopt;
        const auto s = literal(":") ? digits(2) : std::nullopt;
        // The outputs are written only after all three parts were read. Their ranges are checked
        // later, in secondsOf.
        if (!h || !m || !s) return false;
        hour = *h;
        minute = *m;
        second = *s;
        return true;
    }
    [[nodiscard]] bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// The month counts from 0, as DateReader::month returns it; the day counts from 1.
struct DateFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` indexes the table directly and must be 0 to 11.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 1 && isLeapYear(year) ? 29 : days[month];
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 0-11).
int64_t daysSince1970(int year, int month, int day) {
    // The year is taken to begin in March, so that a leap day comes last and does not shift the
    // other months. January and February therefore belong to the year before.
    const int64_t y = month < 2 ? year - 1 : year;
    // Rounds down for negative years too: y = -1 gives era -1, where plain division would give 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t shiftedMonth = month < 2 ? month + 10 : month - 2;  // March is 0
    // Counts the days before the month from March on: April (1) gives 155 / 5 = 31, February (11)
    // gives 1685 / 5 = 337.
    const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves the zero point to 1970. For
    // 1970-01-01, era 4 and day 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

std::optional<int64_t> secondsOf(const DateFields& f) {
    // Second 60 is let through for leap seconds and counts as the first second of the next minute.
    // The fields come from unsigned digits, so only the day needs a lower bound.
    if (f.day < 1 || f.day > daysInMonth(f.year, f.month) || f.hour > 23 || f.minute > 59 || f.second > 60) {
        return std::nullopt;
    }
    return daysSince1970(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
bool readImfDate(DateReader reader, DateFields& f) {
    // The reader is a copy, so a failed attempt does not move the position for the next format.
    if (!reader.shortDayName() || !reader.literal(", ")) return false;
    const auto day = reader.digits(2);
    // Each step runs only if the one before succeeded, and an empty value is passed down the
    // chain. A year that is present thus proves that day and month were read.
    const auto month = day && reader.literal(" ") ? reader.month() : std::nullopt;
    const auto year = month && reader.literal(" ") ? reader.digits(4) : std::nullopt;
    if (!year || !reader.literal(" ") || !reader.time(f.hour, f.minute, f.second)) return false;
    f.day = *day;
    f.month = *month;
    f.year = *year;
    return reader.literal(" GMT") && reader.atEnd();
}

// "Sunday, 06-Nov-94 08:49:37 GMT"
bool readRfc850Date(DateReader reader, DateFields& f) {
    if (!reader.longDayName() || !reader.literal(", ")) return false;
    const auto day = reader.digits(2);
    const auto month = day && reader.literal("-") ? reader.month() : std::nullopt;
    const auto year = month && reader.literal("-") ? reader.digits(2) : std::nullopt;
    if (!year || !reader.literal(" ") || !reader.time(f.hour, f.minute, f.second)) return false;
    f.day = *day;
    f.month = *month;
    // Two-digit years from 70 on belong to the 1900s and lower ones to the 2000s: 94 becomes 1994,
    // 25 becomes 2025.
    f.year = *year < 70 ? 2000 + *year : 1900 + *year;
    return reader.literal(" GMT") && reader.atEnd();
}

// "Sun Nov  6 08:49:37 1994"
bool readAsctimeDate(DateReader reader, DateFields& f) {
    if (!reader.shortDayName() || !reader.literal(" ")) return false;
    const auto month = reader.month();
    // This form pads a single-digit day with a blank, which is why "Nov  6" has two: one as
    // separator, one read by paddedDay.
    const auto day = month && reader.literal(" ") ? reader.paddedDay() : std::nullopt;
    if (!day || !reader.literal(" ") || !reader.time(f.hour, f.minute, f.second) || !reader.literal(" ")) return false;
    const auto year = reader.digits(4);
    if (!year) return false;
    f.day = *day;
    f.month = *month;
    f.year = *year;
    return reader.atEnd();
}

}  // namespace

std::optional<int64_t> parseHttpDate(std::string_view text) {
    DateFields fields;
    // A failed attempt may leave some fields written, but the format that succeeds sets all six.
    if (readImfDate(DateReader(text), fields) || readRfc850Date(DateReader(text), fields) ||
        readAsctimeDate(DateReader(text), fields)) {
        // A date of the right form that does not exist, such as 30 February, still gives no value
        // here.
        return secondsOf(fields);
    }
    return std::nullopt;
}

// Wall-clock time, which can jump when the system clock is set; it suits timestamps, not measuring
// durations.
int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : toXmlText(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            // Characters a parser would normalise (line ends to LF; in attribute values white
            // space to blanks) go as references, so that they come back as they were.
            case '\r':
                out += "&#13;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\t':
                out += "&#9;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b,c is written as "a""b,c".
std::string csvField(std::string_view raw) {
    const std::string text = toXmlText(raw);
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Decimal digits only; a number too large for int64_t saturates (a position past any file).
static std::optional<int64_t> parsePosition(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Tested before multiplying, so the calculation itself cannot overflow. Once the value is
        // INT64_MAX it stays there, while the remaining characters are still checked to be digits.
        value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
    }
    return value;
}

// Has three outcomes: a header that cannot be used leaves the range not present, and a usable one
// is present and either satisfiable or not. A list such as "bytes=0-1,5-6" is not usable, since
// "1,5-6" is no number.
ByteRange parseByteRange(std::string_view header, int64_t size) {
    ByteRange range;
    const auto equals = header.find('=');
    if (equals == std::string_view::npos || !iequals(header.substr(0, equals), "bytes")) return range;
    const std::string_view rangeSpecifier = header.substr(equals + 1);
    const auto dash = rangeSpecifier.find('-');
    if (dash == std::string_view::npos) return range;
    const std::string_view firstText = rangeSpecifier.substr(0, dash);
    const std::string_view lastText = rangeSpecifier.substr(dash + 1);
    const auto first = parsePosition(firstText);
    const auto last = parsePosition(lastText);
    if (firstText.empty()) {  // the last N bytes
        if (!last) return range;
        range.present = true;
        // For size 2000, "bytes=-500" gives 1500 to 1999. A count larger than the file takes the
        // whole file.
        range.first = *last >= size ? 0 : size - *last;
        range.last = size - 1;
        range.satisfiable = *last > 0 && size > 0;
        return range;
    }
    // Refuses bad numbers and reversed ranges such as "5-2"; an empty last position is allowed and
    // means up to the end.
    if (!first || (!last && !lastText.empty()) || (last && *last < *first)) return range;
    range.present = true;
    range.first = *first;
    // A last position past the end is cut to the final byte: "bytes=0-9999" on 2000 bytes ends at
    // 1999.
    range.last = last ? std::min(*last, size - 1) : size - 1;
    range.satisfiable = range.first < size;
    return range;
}

// The whole text must be the number: a leading '+', blanks or trailing characters give nothing,
// while a minus sign is accepted. A value out of range also gives nothing, unlike in
// parsePosition, which saturates.
std::optional<int64_t> parseInteger(std::string_view text) {
    int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace qvserver::wire
