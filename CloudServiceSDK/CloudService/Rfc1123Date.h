#pragma once
// Dates in the forms HTTP uses: RFC 1123 (also read: RFC 850 and asctime), in GMT, and the
// same layout in Japan time for the offline read log. Safe from any thread.

#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class Rfc1123Date {
public:
    Rfc1123Date() = delete;

    // Nothing for an empty text or one none of the three forms reads.
    [[nodiscard]] static std::optional<pf::Date> dateFromRFC1123(std::string_view text);
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    [[nodiscard]] static std::string rfc1123String(pf::Date date);
    // "Sun, 06 Nov 1994 17:49:37 +0900"
    [[nodiscard]] static std::string rfc1123StringJST(pf::Date date);
};

}  // namespace qv
