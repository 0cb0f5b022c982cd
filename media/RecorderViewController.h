#pragma once
// The voice recorder and its folder of recordings.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class RecorderViewController : public PlaceholderScreen {
public:
    RecorderViewController();
};

}  // namespace qv
