#pragma once
// The program's labels: gray small (secondary texts) and black big (main texts of forms), and
// the fitting of a label's bounds to its text. Fitting changes only the bounds, so the label
// keeps its centre; callers place it afterwards. Main thread only.

#include "platform/ui/Label.h"

#include <memory>

namespace qv {

class QVLabel : public pf::Label {
public:
    using pf::Label::Label;

    static std::shared_ptr<QVLabel> createNewQVLabelGraySmall();
    static std::shared_ptr<QVLabel> createNewQVLabelBlackBig();

    // Bounds (0, 0, width, text height within width + 12).
    void setDefaultBoundAfterTextSet(double width);
    // Bounds (0, 0, text width, text height + 12), measured within width.
    void setMinBoundAfterTextSet(double width);
    // The height the text needs within the label's current width.
    double textHeight() const;
};

}  // namespace qv
