#pragma once
// The receiver of a command item's action: runs the command named by the item's action name
// (names it does not know do nothing).

#include <string>

namespace qv {

class ButtonMenuItemDelegate {
public:
    virtual ~ButtonMenuItemDelegate() = default;
    virtual void doAction(const std::string& actionName) = 0;
};

}  // namespace qv
