#pragma once
// What a picker shows in its rows and what it reports. Sizes below zero mean "the default".

#include <cstdint>
#include <memory>
#include <string>

namespace pf {

class PickerView;
class View;

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView& /*picker*/, int64_t /*row*/, int64_t /*component*/) { return {}; }
    // A view for the row (`reusing` is a view the picker no longer shows); nullptr: the title.
    virtual std::shared_ptr<View> viewForRow(PickerView& /*picker*/, int64_t /*row*/, int64_t /*component*/,
                                             std::shared_ptr<View> /*reusing*/) {
        return nullptr;
    }
    virtual double widthForComponent(PickerView& /*picker*/, int64_t /*component*/) { return -1; }
    virtual double rowHeightForComponent(PickerView& /*picker*/, int64_t /*component*/) { return -1; }
    virtual void didSelectRow(PickerView& /*picker*/, int64_t /*row*/, int64_t /*component*/) {}
};

}  // namespace pf
