#pragma once
// Told when a check option changes (by a tap or in code) and when its right-hand button is
// tapped. Both have empty defaults.

namespace qv {

class OptionLabel;

class OptionLabelDelegate {
public:
    virtual ~OptionLabelDelegate() = default;
    virtual void optionLabelValueChanged(OptionLabel& /*optionLabel*/, bool /*valueChanged*/) {}
    virtual void optionLabelclickButtonRight() {}
};

}  // namespace qv
