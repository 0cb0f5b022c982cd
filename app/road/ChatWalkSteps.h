#pragma once
// The steps the demo walk offers for chat posts until the room screens are there (`do NAME
// ARGUMENT` lines):
//   chat-compose ROOM       the room ("/Team") becomes the hub's open room and the post editor
//                           is pushed on the screen on top
//   chat-open ROOM TEXT     the newest post of the room's current month whose text begins with
//                           TEXT opens through the file opener, as the message list's read-more
//                           opens it (its author's name first noted for the viewer's title)
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class ChatWalkSteps {
public:
    ChatWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
