#pragma once
// One button of the annotation tool bar; its tag is its id (0…10) and its index in the bar.
// A tool button shows a selected state while its tool is active. Main thread only.

#include "platform/ui/Button.h"

namespace qv {

class PSEditBarButton : public pf::Button {
public:
    PSEditBarButton() : pf::Button(pf::ButtonType::Custom) {}

    bool canSelectedPS() const { return canSelectedPS_; }
    void setCanSelectedPS(bool can) { canSelectedPS_ = can; }

private:
    bool canSelectedPS_ = false;
};

}  // namespace qv
