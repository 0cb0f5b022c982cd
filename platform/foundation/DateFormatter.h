#pragma once
// Dates to text and back with ICU patterns ("yyyyMMddHHmmss", "yyyy/MM/dd",
// "yyyy-MM-dd HH:mm:ss", "EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'"...). The zone is the device
// zone unless set; the locale is "en_US_POSIX" (fixed formats) unless set. Parsing is strict:
// the whole text must match the pattern.

#include "platform/foundation/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class DateFormatter {
public:
    explicit DateFormatter(std::string pattern = "yyyy-MM-dd HH:mm:ss");
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);

    void setDateFormat(std::string pattern);
    // Empty = the device zone (read when formatting, so TimeZone::setDefault applies).
    void setTimeZone(std::string identifier);
    void setLocale(std::string identifier);
    const std::string& dateFormat() const { return pattern_; }

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

    // "Sun, 06 Nov 1994 08:49:37 GMT"
    static std::string rfc1123String(Date date);
    // RFC 1123 ("Sun, 06 Nov 1994 08:49:37 GMT"), RFC 850 ("Sunday, 06-Nov-94 08:49:37 GMT")
    // or asctime ("Sun Nov  6 08:49:37 1994"), all in GMT.
    static std::optional<Date> parseHttpDate(std::string_view text);

private:
    std::string pattern_;
    std::string timeZone_;
    std::string locale_ = "en_US_POSIX";
};

}  // namespace pf
