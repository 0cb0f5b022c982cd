#pragma once
// The program's buttons in four styles: default (blue title and border), black, red, and the
// page-select tab, whose disabled state is the selected look. The caller adds the button to a
// view and sets its frame and title. Main thread only.

#include "platform/ui/Button.h"

#include <memory>

namespace qv {

class QVButton : public pf::Button {
public:
    using pf::Button::Button;

    static std::shared_ptr<QVButton> createNewQVButtonDefault();
    static std::shared_ptr<QVButton> createNewQVButtonBlack();
    static std::shared_ptr<QVButton> createNewQVButtonRed();
    static std::shared_ptr<QVButton> createNewQVButtonPageSelect();

    // Blue title and border with rounded corners; the disabled look is the platform's.
    void initQVButton();
};

}  // namespace qv
