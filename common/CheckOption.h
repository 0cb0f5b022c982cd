#pragma once
// The rule of one input field of the contact and group editors: whether it must not be left
// empty. Allows an empty field unless told otherwise.

namespace qv {

struct CheckOption {
    bool isCheckEmpty = false;
};

}  // namespace qv
