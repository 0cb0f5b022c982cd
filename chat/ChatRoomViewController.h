#pragma once
// The chat list: the user's chat rooms.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class ChatRoomViewController : public PlaceholderScreen {
public:
    ChatRoomViewController();
};

}  // namespace qv
