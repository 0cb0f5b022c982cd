#pragma once
// MD5 digests as 32 lower-case hexadecimal digits: the checksum of uploads, the source of
// the password-change key, random file names and the device-ID texts.

#include "platform/foundation/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The digest of the bytes; empty data gives the digest of no bytes.
std::string MD5DigestString(const pf::Bytes& data);
// The digest of the text's 7-bit ASCII bytes; nil (nullopt) for a text with any other character.
std::optional<std::string> MD5DigestString(std::string_view text);

}  // namespace qv
