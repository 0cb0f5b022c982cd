#pragma once
// Connects the rooms at start-up: every seam through which a lower room reaches a higher one
// is installed here, once, before the session hub exists. The application delegate calls it
// first thing at launch; the demo's stretches that build a hub of their own call it too.
// Installing again replaces the same hooks. Main thread only.

namespace qv {

class RoomConnections {
public:
    RoomConnections() = delete;
    static void install();
};

}  // namespace qv
