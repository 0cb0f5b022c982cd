/*
 * Reads numbers and switches from the front of a text, and writes doubles back as text. The three
 * readers share the same first steps: they skip white space, take off one optional sign and then
 * look at what is left, so none of them fails on odd input.
 */
#include "platform/foundation/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pf {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    return text.substr(i);
}

// Removes an optional sign; returns true when it was '-'.
bool takeSign(std::string_view& text) {
    if (text.empty()) return false;
    if (text.front() == '-' || text.front() == '+') {
        bool negative = text.front() == '-';
        text.remove_prefix(1);
        return negative;
    }
    return false;
}

// An out-of-range number underflowed (rather than overflowed) when its exponent is negative.
bool isTinyExponent(std::string_view number) {
    size_t e = number.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
}

}  // namespace

int64_t integerValue(std::string_view text) {
    text = skipSpace(text);
    bool negative = takeSign(text);
    // Accumulate as a negative number so that INT64_MIN itself is reachable.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t result = 0;
    for (char c : text) {
        if (!isAsciiDigit(c)) break;
        int digit = c - '0';
        // Tests before multiplying whether result * 10 - digit would pass the lowest value. With
        // -922337203685477580 so far, a digit 8 still fits exactly, while a 9 saturates.
        if (result < (lowest + digit) / 10) {
            return negative ? lowest : std::numeric_limits<int64_t>::max();
        }
        result = result * 10 - digit;
    }
    if (negative) return result;
    // 9223372036854775808 without a minus ends up here: negating the lowest value would overflow,
    // so it saturates.
    if (result == lowest) return std::numeric_limits<int64_t>::max();
    return -result;
}

double doubleValue(std::string_view text) {
    text = skipSpace(text);
    bool negative = takeSign(text);
    // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
    bool startsNumber = !text.empty() &&
                        (isAsciiDigit(text.front()) || (text.front() == '.' && text.size() > 1 && isAsciiDigit(text[1])));
    if (!startsNumber) return 0;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars leaves the value untouched when out of range, so it is chosen here: "1e-400"
    // gives 0, "1e400" infinity.
    if (error == std::errc::result_out_of_range) {
        value = isTinyExponent(text.substr(0, static_cast<size_t>(end - text.data())))
                    ? 0.0
                    : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

bool boolValue(std::string_view text) {
    text = skipSpace(text);
    // The sign is dropped and its result ignored: "-1" is as true as "1".
    takeSign(text);
    size_t i = 0;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string decimalText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // Without a precision to_chars picks the shortest form that reads back the same. It writes no
    // terminator, hence the end pointer.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

}  // namespace pf
