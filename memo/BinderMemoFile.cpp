/*
 * Converts between a memo's text and the name, path and bytes it is stored under. Names are built
 * by putting an escaped title after a fixed-length marker and read back by cutting at that same
 * length, so both directions depend on kMarkerLength. Paths are joined unescaped and go through
 * escapedPath as a last step before a request.
 */
#include "memo/BinderMemoFile.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "common/IdentifierHelpers.h"
#include "common/TextHelpers.h"
#include "platform/foundation/TextUtil.h"

namespace qv {

std::string BinderMemoFile::newMarker(std::string_view baseUUID) { return makePostNameText(kMarkerPrefix, baseUUID); }

std::string BinderMemoFile::titleText(std::string_view text) {
    // The cut comes before the escaping, so the limit counts units of the memo and no escape is
    // split; the escaped title may be longer than 256.
    return ProtocolText::urlEncoded(pf::utf16Prefix(text, kTitleLength));
}

std::string BinderMemoFile::nameFor(std::string_view marker, std::string_view text) {
    return std::string(marker) + titleText(text);
}

std::string BinderMemoFile::renamed(std::string_view currentName, std::string_view text) {
    return nameFor(pf::utf16Prefix(currentName, kMarkerLength), text);
}

std::string BinderMemoFile::titleFromName(std::string_view name) {
    const size_t length = pf::utf16Length(name);
    // The test keeps the unsigned subtraction from wrapping on a short name. A name of exactly 35
    // units gives an empty title.
    const std::string title = length < kMarkerLength ? std::string(name)
                                                      : pf::utf16Substring(name, kMarkerLength, length - kMarkerLength);
    return ProtocolText::urlDecoded(title).value_or("");
}

std::string BinderMemoFile::monthFolder(std::string_view binder, std::string_view month) {
    return std::string(kMemoAreaFile) + "/" + std::string(binder) + "/" + std::string(month);
}

std::string BinderMemoFile::memoPath(std::string_view binder, std::string_view month, std::string_view name) {
    return monthFolder(binder, month) + "/" + std::string(name);
}

std::string BinderMemoFile::lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string BinderMemoFile::escapedPath(std::string_view path) {
    std::string escaped;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        // Slashes are copied raw between the escaped segments: "/a?/b" is taken as "", "a?" and
        // "b", so the leading slash survives.
        escaped += Path::escapedPathSegment(std::string(path.substr(start, end - start)));
        if (slash == std::string_view::npos) break;
        escaped.push_back('/');
        start = slash + 1;
    }
    return escaped;
}

pf::Bytes BinderMemoFile::body(std::string_view text) { return encodeTextFileData(text); }

std::optional<std::string> BinderMemoFile::textOfBody(const pf::Bytes& body) {
    auto text = decodeTextFileData(body);
    // Measured after decoding, in UTF-16 units and not bytes; a text of exactly kMaxTextLength
    // still passes.
    if (text && pf::utf16Length(*text) > kMaxTextLength) return std::nullopt;
    return text;
}

}  // namespace qv
