#pragma once
// What the memo room installs at start-up: how the storage facade's openers make its viewer
// screens (ScreenRegistry::installViewer), and the calendar's jump to a day's memo folder
// (ScreenRegistry::installDateFolder, DateFolderKind::memoFolder). The application calls install() once on the main
// thread at start-up.

namespace qv {

class MemoConnections {
public:
    MemoConnections() = delete;
    static void install();
};

}  // namespace qv
