#pragma once
// Names and keys that travel in request headers ("x-xqs-copy-src", "x-xqs-move-src",
// "x-xqs-folder-rename-src", the user and owner names): a control character (0x00–0x1F,
// 0x7F) would end or break the header, so each is sent percent-escaped ("%0A"); every other
// byte goes as it is. A pure function; any thread.

#include <string>
#include <string_view>

namespace qv {

class HeaderValueText {
public:
    HeaderValueText() = delete;

    static std::string withControlsEscaped(std::string_view text);
};

}  // namespace qv
