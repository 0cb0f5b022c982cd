#pragma once
// The room's former years (then their months).
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class FormerChatViewController : public PlaceholderScreen {
public:
    FormerChatViewController();
};

}  // namespace qv
