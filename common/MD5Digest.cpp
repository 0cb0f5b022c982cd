/*
 * Gives MD5 checksums of bytes or text; the text overload refuses non-ASCII input, so its callers
 * must handle nullopt.
 */
#include "common/MD5Digest.h"

#include "common/TextHelpers.h"

#include "platform/security/Digest.h"

namespace qv {

std::string MD5DigestString(const pf::Bytes& data) { return pf::Digest::md5Hex(data); }

std::optional<std::string> MD5DigestString(std::string_view text) {
    if (!isAsciiText(text)) {
        return std::nullopt;
    }
    return pf::Digest::md5Hex(text);
}

}  // namespace qv
