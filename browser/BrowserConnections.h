#pragma once
// What the file browser installs at start-up into the configuration floor: the rule of the
// file lists' long-press menu (FileLongPressMenu), which the edition configuration answers
// with. The application calls install() once on the main thread at start-up.

namespace qv {

class BrowserConnections {
public:
    BrowserConnections() = delete;
    static void install();
};

}  // namespace qv
