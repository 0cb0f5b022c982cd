#pragma once
// A text field that offers no edit menu (select, copy, paste…) on a long press.

#include "platform/ui/TextField.h"

#include <string>

namespace qv {

class TextFieldCannotLongTouch : public pf::TextField {
public:
    using pf::TextField::TextField;

    bool canPerformAction(const std::string& action, const pf::View* sender) const override;
};

}  // namespace qv
