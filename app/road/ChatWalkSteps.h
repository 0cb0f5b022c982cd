#pragma once
// The steps the demo walk offers for chat posts (`do NAME ARGUMENT` lines):
//   chat-compose ROOM       the room ("/Team") becomes the hub's open room and the post editor
//                           is pushed on the screen on top
//   chat-open ROOM TEXT     the newest post of the room's current month whose text begins with
//                           TEXT opens through the file opener, as the message list's read-more
//                           opens it (its author's name first noted for the viewer's title)
//   chat-row-listed TEXT    waits (10 s at most) until the message list on top lists a row
//                           whose text begins with TEXT
//   chat-row-menu TEXT      then the menu of the newest such row, as its menu button opens it
// Variables: ${thisYear} and ${thisMonthName}, the current month's rows of the former months.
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
