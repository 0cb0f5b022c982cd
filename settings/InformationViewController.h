#pragma once
// The account information screen.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class InformationViewController : public PlaceholderScreen {
public:
    InformationViewController();
};

}  // namespace qv
