#pragma once
// The file area: the root list of My Folder, Share Folder and the other file areas.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class ShareViewController : public PlaceholderScreen {
public:
    ShareViewController();
};

}  // namespace qv
