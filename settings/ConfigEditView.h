#pragma once
// The settings screen, where the user also chooses the menu style.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class ConfigEditView : public PlaceholderScreen {
public:
    ConfigEditView();
};

}  // namespace qv
