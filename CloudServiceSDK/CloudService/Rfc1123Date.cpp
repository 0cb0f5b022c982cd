/*
 * Hands date reading and writing to the platform formatter; only the Japan-time form sets up its
 * own.
 */
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"

#include "platform/foundation/DateFormatter.h"

namespace qv {

std::optional<pf::Date> Rfc1123Date::dateFromRFC1123(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return pf::DateFormatter::parseHttpDate(text);
}

std::string Rfc1123Date::rfc1123String(pf::Date date) { return pf::DateFormatter::rfc1123String(date); }

std::string Rfc1123Date::rfc1123StringJST(pf::Date date) {
    // A formatter per call: formatters are not shared between threads.
    pf::DateFormatter formatter("EEE',' dd MMM yyyy HH':'mm':'ss '+0900'");
    formatter.setLocale("en_US");
    // The pattern's +0900 is quoted literal text, so it is true only with this zone: 08:49:37 GMT
    // prints as 17:49:37 +0900.
    formatter.setTimeZone("Asia/Tokyo");
    return formatter.stringFromDate(date);
}

}  // namespace qv
