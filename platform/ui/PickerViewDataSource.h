#pragma once
// The components of a picker and the number of rows in each.

#include <cstdint>

namespace pf {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int64_t numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual int64_t numberOfRowsInComponent(PickerView& picker, int64_t component) = 0;
};

}  // namespace pf
