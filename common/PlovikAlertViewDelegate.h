#pragma once
// Receives the button taps of a modal dialog (PlovikAlertView). Index 0 is the first title.

#include <cstdint>

namespace qv {

class PlovikAlertView;

class PlovikAlertViewDelegate {
public:
    virtual ~PlovikAlertViewDelegate() = default;
    virtual void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) = 0;
};

}  // namespace qv
