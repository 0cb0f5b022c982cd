#pragma once
// The binder list: the user's binders of memos.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class BinderViewController : public PlaceholderScreen {
public:
    BinderViewController();
};

}  // namespace qv
