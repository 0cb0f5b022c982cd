#pragma once
// What the viewer room installs at start-up: how the storage facade's openers make its viewer
// screens (ScreenRegistry::installViewer). The application calls install() once on the main
// thread at start-up.

namespace qv {

class ViewerConnections {
public:
    ViewerConnections() = delete;
    static void install();
};

}  // namespace qv
