#pragma once
// A binder memo as a file of the server: its name, its place and its body. Other clients
// read these files, so every rule here is part of the format:
//
//   name  = marker + title text      marker: "mem" + 32 upper-case hexadecimal digits (35
//                                    units), made once when the memo is first saved and kept
//                                    by every edit
//                                    title text: the memo's first 256 UTF-16 units (a surrogate
//                                    pair is never split: the cut backs off one unit), escaped
//                                    with ProtocolText::urlEncoded (a line feed stays raw)
//   place = "/MEMOFILE/.MEMO./" + binder + "/" + "yyyy/MM" of the save + "/" + name
//   body  = the whole text, LF written as CR LF, UTF-8 without byte-order mark
//
// Request paths are escaped segment by segment (Path::escapedPathSegment), so a "?" or "#"
// in a binder or memo name stays in the path; the title's own escapes are thereby escaped
// once more, and the server keeps the name with them. Pure functions; any thread.

#include "platform/foundation/Types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class BinderMemoFile {
public:
    BinderMemoFile() = delete;

    static constexpr size_t kMarkerLength = 35;
    static constexpr size_t kTitleLength = 256;
    // Longer texts are refused whole, when typed and when read.
    static constexpr size_t kMaxTextLength = 100000;
    static constexpr std::string_view kMarkerPrefix = "mem";
    static constexpr std::string_view kMemoAreaFolder = "/MEMOCAT/.MEMO.";
    static constexpr std::string_view kMemoAreaFile = "/MEMOFILE/.MEMO.";

    // A new marker for a memo saved now by the device `baseUUID`.
    static std::string newMarker(std::string_view baseUUID);
    // The start of the text carried in a name: at most 256 units, escaped.
    static std::string titleText(std::string_view text);
    // The name of a memo first saved with `marker`.
    static std::string nameFor(std::string_view marker, std::string_view text);
    // The name of an edited memo: the first 35 units of its current name (the whole name when it
    // is shorter) and the new title text.
    static std::string renamed(std::string_view currentName, std::string_view text);
    // The memo's title read from its name: the name after its first 35 units (the whole of a
    // shorter name), unescaped; "" when the escapes do not decode.
    static std::string titleFromName(std::string_view name);

    // "/MEMOFILE/.MEMO./<binder>/<yyyy/MM>" and the memo's unescaped path in it.
    static std::string monthFolder(std::string_view binder, std::string_view month);
    static std::string memoPath(std::string_view binder, std::string_view month, std::string_view name);
    // The last component of a path (the whole text when it holds no "/").
    static std::string lastComponent(const std::string& path);
    // A server path escaped for a request, one segment at a time.
    static std::string escapedPath(std::string_view path);

    // The body written for a text, and the text read from a body: nothing when it is neither
    // UTF-8 nor Shift_JIS, or longer than kMaxTextLength.
    static pf::Bytes body(std::string_view text);
    static std::optional<std::string> textOfBody(const pf::Bytes& body);
};

}  // namespace qv
