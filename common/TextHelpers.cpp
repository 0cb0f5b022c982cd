/*
 * Tests and edits UTF-8 texts without keeping any state. The public functions rest on a few local
 * helpers: trimmed narrows a view for both trimming functions, standardPath rebuilds a path from
 * its components, and isByteNumber judges one part of an address. Cutting and the path limit count
 * UTF-16 units through the platform's helpers, while the other edits work on bytes.
 */
#include "common/TextHelpers.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TextUtil.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qv {

namespace {

constexpr std::string_view kEllipsis = " ...";
constexpr std::string_view kLoginBlanks = " \t\n\r";
constexpr size_t kLongPathUnits = 1025;

// The result is a view into the caller's text, so it must be copied before that text goes away.
// The characters are compared as single bytes and therefore have to be ASCII.
std::string_view trimmed(std::string_view text, std::string_view characters) {
    while (!text.empty() && characters.find(text.front()) != std::string_view::npos) {
        text.remove_prefix(1);
    }
    while (!text.empty() && characters.find(text.back()) != std::string_view::npos) {
        text.remove_suffix(1);
    }
    return text;
}

std::string expandedTilde(std::string_view path) {
    // Only the bare "~" and "~/…" are expanded; "~name/x" stays as it is.
    if (path == "~" || path.starts_with("~/")) {
        return pf::Sandbox::home() + std::string(path.substr(1));
    }
    return std::string(path);
}

// Works on the text alone and never looks at the disk, so links are not followed. The kept
// components act as a stack: "/a/./b//../c" keeps a and b, drops b at "..", then adds c and gives
// "/a/c".
std::string standardPath(std::string_view path) {
    const std::string expanded = expandedTilde(path);
    const bool absolute = !expanded.empty() && expanded.front() == '/';
    std::vector<std::string> kept;
    for (const std::string& component : pf::split(expanded, "/")) {
        if (component.empty() || component == ".") {
            continue;
        }
        // A ".." that was itself kept cannot be cancelled by the next one: the relative "../../x"
        // stays as it is, while "a/../x" becomes "x".
        if (component == ".." && !kept.empty() && kept.back() != "..") {
            kept.pop_back();
            continue;
        }
        if (component == ".." && absolute) {
            continue;  // nothing above the root
        }
        kept.push_back(component);
    }
    const std::string joined = pf::join(kept, "/");
    return absolute ? "/" + joined : joined;
}

bool isByteNumber(std::string_view part) {
    // At most three digits also keeps the sum below at 999 or less, so it cannot overflow. "0"
    // passes, "00" and "01" do not.
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part.front() == '0')) {
        return false;
    }
    int value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

template <size_t N>
bool isOneOfIgnoringCase(std::string_view extension, const std::array<std::string_view, N>& candidates) {
    return std::any_of(candidates.begin(), candidates.end(),
                       [extension](std::string_view candidate) { return pf::equalsCaseInsensitive(extension, candidate); });
}

}  // namespace

bool isEmptyString(const std::string& text) { return text.empty(); }
bool isEmptyString(std::string_view text) { return text.empty(); }
// The null test has to come first, as the second one reads the first character.
bool isEmptyString(const char* text) { return text == nullptr || *text == '\0'; }
bool isEmptyString(const std::optional<std::string>& text) { return !text || text->empty(); }

std::string trimSpaces(std::string_view text) { return std::string(trimmed(text, " ")); }

std::string trimLoginText(std::string_view text) {
    const std::string_view rest = trimmed(text, kLoginBlanks);
    // A text of blanks alone is returned untrimmed, so a non-empty input never turns into an empty
    // one.
    return std::string(rest.empty() ? text : rest);
}

std::string truncateWithEllipsis(std::string_view text, int64_t maxLength) {
    // The sign is tested before the cast: −1 as an unsigned number would be huge and let every
    // text through uncut.
    if (maxLength >= 0 && pf::utf16Length(text) <= static_cast<uint64_t>(maxLength)) {
        return std::string(text);
    }
    // Also takes negative lengths, and keeps the subtraction below from wrapping around. The
    // result is then four units long, even for a maxLength of 2.
    if (maxLength < static_cast<int64_t>(kEllipsis.size())) {
        return std::string(kEllipsis);
    }
    // "Hello, world" has 12 units; with maxLength 10 it keeps the first 6 and becomes "Hello,
    // ...", 10 units long.
    return pf::utf16Prefix(text, static_cast<size_t>(maxLength) - kEllipsis.size()) + std::string(kEllipsis);
}

std::string newlinesToSpaces(std::string_view text) {
    std::string copy(text);
    // An LF byte never occurs inside a longer UTF-8 character, so replacing bytes leaves the other
    // characters whole.
    std::replace(copy.begin(), copy.end(), '\n', ' ');
    return copy;
}

std::string standardizePathIfShort(std::string_view path) {
    // 1024 units are still standardised; from 1025 on the path comes back untouched.
    if (path.empty() || pf::utf16Length(path) >= kLongPathUnits) {
        return std::string(path);
    }
    return standardPath(path);
}

bool isIPv4AddressText(std::string_view text) {
    const std::vector<std::string> parts = pf::split(text, ".");
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), isByteNumber);
}

std::optional<std::string> decodeTextFileData(const pf::Bytes& data) {
    auto lines = pf::decodeTextFileLines(data);
    if (!lines) return std::nullopt;
    return std::move(lines->text);
}

pf::Bytes encodeTextFileData(std::string_view text) {
    // Expects line ends as lone LFs, the form decodeTextFileData returns; a CR LF already in the
    // text would come out as CR CR LF.
    const std::string crlf = pf::replaceAll(text, "\n", "\r\n");
    return pf::Bytes(crlf.begin(), crlf.end());
}

bool isAudioExtension(std::string_view extension) {
    static constexpr std::array<std::string_view, 4> kAudio = {"mp3", "wav", "m4a", "qt"};
    return isOneOfIgnoringCase(extension, kAudio);
}

bool isTiffExtension(std::string_view extension) {
    static constexpr std::array<std::string_view, 2> kTiff = {"tif", "tiff"};
    return isOneOfIgnoringCase(extension, kTiff);
}

bool isAsciiText(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace qv
