#pragma once
// The offline settings: the folders kept on the device.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class OffLineSetViewController : public PlaceholderScreen {
public:
    OffLineSetViewController();
};

}  // namespace qv
