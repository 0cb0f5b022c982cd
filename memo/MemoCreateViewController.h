#pragma once
// The binder's memo editor, opened on a memo of a binder.
// Not built yet: a placeholder screen titled with its name that shows the memo it was opened
// on. Main thread only.

#include "screens/PostedTextPlaceholder.h"

namespace qv {

class MemoCreateViewController : public PostedTextPlaceholder {
public:
    MemoCreateViewController() : PostedTextPlaceholder("MemoCreateViewController") {}
};

}  // namespace qv
