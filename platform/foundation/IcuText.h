#pragma once
// Conversions between UTF-8 and ICU strings, for the foundation's own sources only
// (ICU stays out of the public headers).

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace pf::icutext {

inline icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace pf::icutext
