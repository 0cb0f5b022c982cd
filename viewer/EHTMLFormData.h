#pragma once
// The form data an eHTML page hands back, as the document's "data/ehtml.xml" keeps it: the
// declaration and "<root>" on one line, one element per key of the page's JSON object (a
// string value as its text with "&", "<" and ">" escaped, an object value as nested elements
// by the same rule, any other value as an empty element), then "</root>", with no white space
// between elements. A key that is not a valid XML name is left out; the element
// "pagephotosrc" names the document's current photo.
// No state; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class EHTMLFormData {
public:
    EHTMLFormData() = delete;

    static constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>";
    static constexpr std::string_view kTail = "</root>";
    static constexpr std::string_view kPhotoElement = "pagephotosrc";
    // Objects nested deeper than this make the message unreadable.
    static constexpr int kMaxDepth = 64;

    // The file's text for a script message; nothing when the message is not a JSON object
    // (malformed UTF-8 in it is read as U+FFFD).
    static std::optional<std::string> xmlFromMessage(std::string_view message);
    // The file's text naming `photoName` as the current photo: the text of the existing
    // photo element replaced, else the element put just before "</root>", else unchanged.
    static std::string withPhotoName(const std::string& xml, const std::string& photoName);
    // The previous photo's name in the file's text; empty when there is none.
    static std::string photoName(const std::string& xml);
};

}  // namespace qv
