#pragma once
// The plain multi-line text view of the memo editors and the text viewer. Main thread only.

#include "platform/ui/TextView.h"

namespace qv {

class MemoEditView : public pf::TextView {
public:
    using pf::TextView::TextView;
};

}  // namespace qv
