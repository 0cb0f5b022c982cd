#pragma once
// Told that the group picker's row was confirmed; the delegate reads the picker's rowIndex.
// Main thread only.

namespace qv {

class FullPagePickerViewDelegate {
public:
    virtual ~FullPagePickerViewDelegate() = default;
    virtual void pickerOver() {}
};

}  // namespace qv
