#pragma once
// The memo book: the user's memo folders.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class MemoViewController : public PlaceholderScreen {
public:
    MemoViewController();
};

}  // namespace qv
