#pragma once
// What a list menu item asks of the screen that shows it (the main menu).

namespace pf {
class Button;
}  // namespace pf

namespace qv {

class ListMenuItemDelegate {
public:
    virtual ~ListMenuItemDelegate() = default;
    virtual void showhideButton2() = 0;
    // A touch on the item outside its button, given the item's button.
    virtual void gotoView2(pf::Button& button) = 0;
};

}  // namespace qv
