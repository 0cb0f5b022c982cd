/*
 * Makes the client's identifier texts in two ways: UUIDs, whole or shortened, and digest names
 * built from a prefix and the MD5 of a text, the time and a fixed word. Both digest functions
 * share one helper, so equal arguments within the same second give equal names.
 */
#include "common/IdentifierHelpers.h"

#include "common/MD5Digest.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TextUtil.h"
#include "platform/foundation/Uuid.h"

namespace qv {

namespace {

constexpr size_t kShortRequestIdLength = 8;
constexpr std::string_view kIdentifierStampPattern = "yyyyMMddHHmmss";
constexpr std::string_view kClientWord = "QuorvaneClient";

std::string stampedDigestName(std::string_view prefix, std::string_view text) {
    const pf::DateFormatter formatter{std::string(kIdentifierStampPattern)};
    const std::string source =
        std::string(text) + " " + formatter.stringFromDate(pf::Date::now()) + " " + std::string(kClientWord);
    // The callers pass ASCII; other text is digested by its UTF-8 bytes rather than lost.
    const std::string digest = MD5DigestString(pf::Bytes(source.begin(), source.end()));
    // Only the digest is upper-cased; the prefix keeps its case.
    return std::string(prefix) + pf::toUpperAscii(digest);
}

}  // namespace

std::string makeUUIDString() { return pf::Uuid::make(); }

// Eight characters are exactly the UUID's first group, so no hyphen gets in.
std::string makeShortRequestId() { return pf::toLowerAscii(makeUUIDString().substr(0, kShortRequestIdLength)); }

std::string makeDeviceIdText(std::string_view prefix, std::string_view text) { return stampedDigestName(prefix, text); }

std::string makePostNameText(std::string_view prefix, std::string_view text) { return stampedDigestName(prefix, text); }

}  // namespace qv
