#pragma once
// Base64 coding of data as text (RFC 4648 alphabet), with lines of 76 characters ending
// in CR LF, and a second coding over an alphabet of this program's own order.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class Base64EncDec {
public:
    Base64EncDec() = delete;

    // Empty data gives the empty text. After every 76th character CR LF follows, except
    // directly after the final padding "=".
    static std::string stringEncodedWithBase64(const pf::Bytes& data);
    // nil (nullopt) when the text has a character outside 7-bit ASCII.
    static std::optional<pf::Bytes> dataWithBase64String(std::string_view text);
    // Reads up to `length` bytes; stops at the first "=", skips every byte outside the
    // alphabet, drops the bits of an incomplete last group. A length of 0 or less gives
    // empty data.
    static pf::Bytes dataWithBase64CString(const char* text, int64_t length);
    // Index 0–63 in the alphabet, or −1.
    static int indexOfBase64Char(signed char c);

    static std::string stringEncodedWithCustBase64(const pf::Bytes& data);
    static std::optional<pf::Bytes> dataWithCustBase64String(std::string_view text);
    static pf::Bytes dataWithCustBase64CString(const char* text, int64_t length);
    static int indexOfCustBase64Char(signed char c);
};

}  // namespace qv
