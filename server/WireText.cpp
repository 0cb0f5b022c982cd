#include "server/WireText.h"

#include <chrono>
#include <cctype>
#include <charconv>
#include <cstring>
#include <ctime>
#include <algorithm>

namespace qvserver::wire {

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

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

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

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string rfc1123(int64_t millisSince1970) {
    const std::time_t seconds = static_cast<std::time_t>(millisSince1970 / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday], parts.tm_mday,
                  kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

static int monthIndex(std::string_view name) {
    for (int i = 0; i < 12; ++i) {
        if (iequals(name, kMonths[i])) return i;
    }
    return -1;
}

static std::optional<int64_t> secondsOf(int year, int month, int day, int hour, int minute, int second) {
    if (month < 0 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return static_cast<int64_t>(timegm(&parts));
}

std::optional<int64_t> parseHttpDate(std::string_view text) {
    const std::string value(text);
    char day[16] = {0};
    char month[8] = {0};
    int d = 0, y = 0, h = 0, m = 0, s = 0;
    // RFC 1123: Sun, 06 Nov 1994 08:49:37 GMT
    if (std::sscanf(value.c_str(), "%15[A-Za-z], %d %3s %d %d:%d:%d", day, &d, month, &y, &h, &m, &s) == 7) {
        return secondsOf(y, monthIndex(month), d, h, m, s);
    }
    // RFC 850: Sunday, 06-Nov-94 08:49:37 GMT
    if (std::sscanf(value.c_str(), "%15[A-Za-z], %d-%3s-%d %d:%d:%d", day, &d, month, &y, &h, &m, &s) == 7) {
        return secondsOf(y < 70 ? y + 2000 : (y < 100 ? y + 1900 : y), monthIndex(month), d, h, m, s);
    }
    // asctime: Sun Nov  6 08:49:37 1994
    if (std::sscanf(value.c_str(), "%15s %3s %d %d:%d:%d %d", day, month, &d, &h, &m, &s, &y) == 7) {
        return secondsOf(y, monthIndex(month), d, h, m, s);
    }
    return std::nullopt;
}

int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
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
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

ByteRange parseByteRange(std::string_view header, int64_t size) {
    ByteRange range;
    if (!startsWith(header, "bytes=") || header.find(',') != std::string_view::npos) return range;
    const std::string_view bounds = header.substr(6);
    const auto dash = bounds.find('-');
    if (dash == std::string_view::npos) return range;
    const auto first = parseInteger(bounds.substr(0, dash));
    const auto last = parseInteger(bounds.substr(dash + 1));
    if (!first && !last) return range;
    range.present = true;
    if (!first) {  // the last N bytes
        range.first = std::max<int64_t>(0, size - *last);
        range.last = size - 1;
    } else {
        range.first = *first;
        range.last = last ? std::min(*last, size - 1) : size - 1;
        if (last && *last < *first) return ByteRange{};
    }
    range.satisfiable = range.first < size && range.first <= range.last;
    return range;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace qvserver::wire
