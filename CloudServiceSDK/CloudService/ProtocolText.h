#pragma once
// Small text helpers of the storage protocol: escaping of values that travel in paths and
// headers, the XML error body of a refusal, and the page-image path tests.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ProtocolText {
public:
    ProtocolText() = delete;

    // Escapes the twenty characters "!#$%&'()*+,/:;=?@[] " (the last a blank) and every byte
    // outside 7-bit ASCII as "%" and two upper-case hexadecimal digits; every other ASCII
    // character stays as it is. Names stored on the server in this form are read back by
    // other clients, so the set is part of the protocol.
    [[nodiscard]] static std::string urlEncoded(std::string_view text);
    // Reverses every escape; nothing when an escape is malformed or the result is not UTF-8.
    [[nodiscard]] static std::optional<std::string> urlDecoded(std::string_view text);

    // "Code", "Message" and "RequestId" children of the root of an XML error body (a later
    // child of the same name wins). Nothing for an empty text; empty for a text that is not XML.
    [[nodiscard]] static std::optional<std::map<std::string, std::string>> parseErrorBody(std::string_view text);

    // A page-image server path ("/PDF/…" or "/SHAREPDF/…") asking for page 1 / for any page.
    [[nodiscard]] static bool isFirstPdfPageURL(std::string_view path);
    [[nodiscard]] static bool isPdfPageURL(std::string_view path);

    // Listing fields: a 32-bit number (clamped to that range; 0 when not a number), and a
    // "Type" as the record's file type (1 for "folder", 0 for anything else).
    [[nodiscard]] static int64_t int32Value(std::string_view text);
    [[nodiscard]] static uint64_t fileTypeValue(std::string_view text);
};

}  // namespace qv
