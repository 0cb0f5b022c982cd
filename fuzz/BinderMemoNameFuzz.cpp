// A binder memo's name and body as another client may have written them, into the title
// reader and the body reader: neither fails on any bytes; a title read back is valid UTF-8
// (or empty); a body's text within the limit round-trips through the writer; and a name the
// writer makes from any readable text reads back as that text's first 256 units.
//
// Input: a name, a NUL, a body (no NUL: the whole input is the name, and the body).

#include "fuzz/FuzzInput.h"
#include "memo/BinderMemoFile.h"

#include "platform/foundation/TextUtil.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = qvfuzz::textOf(data, size);
    const size_t split = input.find('\0');
    const std::string name = split == std::string::npos ? input : input.substr(0, split);
    const std::string bodyText = split == std::string::npos ? input : input.substr(split + 1);

    const std::string title = qv::BinderMemoFile::titleFromName(name);
    qvfuzz::require(pf::isValidUtf8(title), "a title read from a name is UTF-8");

    const auto text = qv::BinderMemoFile::textOfBody(pf::Bytes(bodyText.begin(), bodyText.end()));
    if (!text) return 0;
    qvfuzz::require(pf::utf16Length(*text) <= qv::BinderMemoFile::kMaxTextLength, "a read text is within the limit");
    const std::string written = qv::BinderMemoFile::nameFor("mem0123456789ABCDEF0123456789ABCDEF", *text);
    qvfuzz::require(qv::BinderMemoFile::titleFromName(written) == pf::utf16Prefix(*text, qv::BinderMemoFile::kTitleLength),
                    "a written name reads back as the text's start");
    return 0;
}
