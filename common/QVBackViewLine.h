#pragma once
// One separator line of a ruled form panel, in the gray (188, 187, 193).

#include "platform/ui/View.h"

#include <memory>

namespace qv {

class QVBackViewLine : public pf::View {
public:
    explicit QVBackViewLine(pf::Rect frame = {});

    // A line with a zero frame.
    static std::shared_ptr<QVBackViewLine> createNewQVBackViewLine();
};

}  // namespace qv
