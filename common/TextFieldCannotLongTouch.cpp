#include "common/TextFieldCannotLongTouch.h"

namespace qv {

bool TextFieldCannotLongTouch::canPerformAction(const std::string& /*action*/, const pf::View* /*sender*/) const {
    return false;
}

}  // namespace qv
