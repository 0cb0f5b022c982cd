#pragma once
// Identifier texts: UUIDs, the short request id, and the device-ID and post-name texts.

#include <string>
#include <string_view>

namespace qv {

// 36 characters, upper-case hexadecimal in groups 8-4-4-4-12.
std::string makeUUIDString();
// The first 8 characters of a new UUID, in lower case (the "x-xqs-crid" value).
std::string makeShortRequestId();
// prefix + upper-case MD5 of "<text> <yyyyMMddHHmmss> QuorvaneClient" (local time): stable
// within one second for the same text.
std::string makeDeviceIdText(std::string_view prefix, std::string_view text);
// The same composition, for the file names of posts ("mem", "chat").
std::string makePostNameText(std::string_view prefix, std::string_view text);

}  // namespace qv
