#pragma once
// Reading numbers and switches out of text with the platform's lenient rules:
// leading whitespace is skipped, the number ends at the first character that cannot
// continue it, and text without a number reads as zero (or false).

#include <cstdint>
#include <string>
#include <string_view>

namespace pf {

// "  -12abc" → -12; "abc" → 0; saturates at the int64 limits.
int64_t integerValue(std::string_view text);
// "1.5e3x" → 1500; "x" → 0. The decimal separator is always '.'.
double doubleValue(std::string_view text);
// True when the text (after whitespace, sign and leading zeros) starts with 'Y', 'y', 'T', 't'
// or a digit 1-9: "YES", "true", "1", " +02" are true; "NO", "0", "", "0.5" are false.
bool boolValue(std::string_view text);

// Shortest decimal text that reads back as the same double ("1", "0.1", "1e+100").
std::string decimalText(double value);

}  // namespace pf
