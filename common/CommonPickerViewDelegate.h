#pragma once
// Told that the user confirmed a row of a CommonPickerView with OK; it reads `rowIndex`.

namespace qv {

class CommonPickerViewDelegate {
public:
    virtual ~CommonPickerViewDelegate() = default;
    virtual void pickerOver() = 0;
};

}  // namespace qv
