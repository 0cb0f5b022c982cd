#pragma once
// What the media room installs at start-up: how the storage facade's openers make its viewer
// screens (ScreenRegistry::installViewer) and how the calendar's date jump makes the album on a
// day's folder (ScreenRegistry::installDateFolder). The application calls install() once on the main
// thread at start-up.

namespace qv {

class MediaConnections {
public:
    MediaConnections() = delete;
    static void install();
};

}  // namespace qv
