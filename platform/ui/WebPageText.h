#pragma once
// What the web view stand-in shows of a page: no engine lays the page out and no script runs;
// an HTML page becomes its text, a block element (paragraph, heading, row, list item, line
// break…) starting a new line, table cells separated by " | ", a form field as "[its value]",
// a picture as "[its alt text]"; the head, scripts and styles show nothing. Any other file is
// shown as its text. Bytes that are not UTF-8 show as the replacement character.
// No state; any thread.

#include <string>
#include <string_view>

namespace pf {

class WebPageText {
public:
    WebPageText() = delete;

    // At most this many bytes of a page are read.
    static constexpr size_t kMaxPageBytes = 4 * 1024 * 1024;

    static std::string fromHtml(std::string_view html);
    static std::string fromPlainText(std::string_view text);
};

}  // namespace pf
