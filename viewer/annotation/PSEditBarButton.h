#pragma once
// One button of the annotation tool bar; its tag is its id (0…10) and its index in the bar.
// A tool button shows a selected state while its tool is active. Main thread only.

#include "platform/ui/Button.h"

namespace qv {

class PSEditBarButton : public pf::Button {
public:
    PSEditBarButton() : pf::Button(pf::ButtonType::Custom) {}

    // The colour swatch along the lower edge of a button of that size (colour buttons).
    static pf::Rect swatchFrame(pf::Size button) {
        return pf::Rect(button.width / 12, button.height * 13 / 16, button.width * 5 / 6, button.height / 8);
    }

    bool canSelectedPS() const { return canSelectedPS_; }
    void setCanSelectedPS(bool can) { canSelectedPS_ = can; }

private:
    bool canSelectedPS_ = false;
};

}  // namespace qv
