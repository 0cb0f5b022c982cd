// The storage protocol's small texts read from the server or from stored requests: escapes in
// names (ProtocolText), error bodies, listing numbers, and an address's origin (ServerOrigin).
// Any bytes never crash; an escaped name holds only ASCII and decodes back to the name; a
// decoded name is UTF-8; an error body gives only its three fields; numbers stay within their
// ranges; an origin has a lower-case scheme and host and a port, and written out reads back
// to itself.

#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/TextUtil.h"
#include "storage/facade/ServerOrigin.h"

#include <climits>

namespace {

void escapes(const std::string& text) {
    const std::string encoded = qv::ProtocolText::urlEncoded(text);
    for (const char c : encoded) {
        qvfuzz::require(static_cast<unsigned char>(c) < 0x80 && std::string_view("!#$&'()*+,/:;=?@[] ").find(c) ==
                                                                     std::string_view::npos,
                        "an escaped name holds only ASCII outside the escaped set");
    }
    const auto decoded = qv::ProtocolText::urlDecoded(encoded);
    qvfuzz::require(decoded.has_value() == pf::isValidUtf8(text), "exactly UTF-8 names decode");
    qvfuzz::require(!decoded || *decoded == text, "an escaped name decodes back to itself");
    if (const auto plain = qv::ProtocolText::urlDecoded(text)) qvfuzz::require(pf::isValidUtf8(*plain), "UTF-8 names");
}

void origin(const std::string& text) {
    const auto parsed = qv::ServerOrigin::parse(text);
    if (!parsed) return;
    qvfuzz::require(!parsed->scheme.empty() && !parsed->host.empty() && parsed->port != 0, "an origin is whole");
    qvfuzz::require(parsed->scheme == pf::toLowerAscii(parsed->scheme) && parsed->host == pf::toLowerAscii(parsed->host),
                    "scheme and host compare without case");
    qvfuzz::require(parsed->host.find_first_of("/?#@") == std::string::npos, "the host is only the host");
    const std::string written = parsed->scheme + "://" + parsed->host + ":" + std::to_string(parsed->port) + "/";
    qvfuzz::require(qv::ServerOrigin::parse(written) == parsed, "a written origin reads back to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = qvfuzz::textOf(data, size);
    escapes(text);
    origin(text);
    const auto fields = qv::ProtocolText::parseErrorBody(text);
    qvfuzz::require(fields.has_value() != text.empty(), "only an empty body has no fields at all");
    if (fields) {
        for (const auto& [name, value] : *fields) {
            qvfuzz::require(name == "Code" || name == "Message" || name == "RequestId", "only the error's fields");
        }
    }
    const int64_t number = qv::ProtocolText::int32Value(text);
    qvfuzz::require(number >= INT32_MIN && number <= INT32_MAX, "a 32-bit number");
    qvfuzz::require(qv::ProtocolText::fileTypeValue(text) <= 1, "a file type is 0 or 1");
    if (qv::ProtocolText::isPdfPageURL(text)) qvfuzz::require(text.starts_with("/"), "a page path is a server path");
    return 0;
}
