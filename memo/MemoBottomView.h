#pragma once
// The four-button bar of the binder memo editor. Type 0 (the operations bar): four buttons
// across the width, a quarter each. Type 1 (the insert bar): three buttons, a third each; the
// fourth has no size. Buttons are tagged 0 to 3, titled in the theme blue (grey while held).
// Main thread only.

#include "platform/ui/View.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pf {
class Button;
}

namespace qv {

class MemoBottomView : public pf::View {
public:
    static constexpr int64_t kOperationsType = 0;
    static constexpr int64_t kInsertType = 1;

    // initWithFrame:withType:
    MemoBottomView(pf::Rect frame, int64_t type);

    // The buttons by tag: btnLeft, btnMidLeft, btnMidRight, btnRight.
    const std::shared_ptr<pf::Button>& button(int64_t tag) const { return buttons_.at(static_cast<size_t>(tag)); }
    void setTitles(const std::array<std::string, 4>& titleKeys);
    // The one action of every button, on touch-down.
    void setAction(std::function<void(pf::Button&)> action);

    // Lays the buttons out for the frame's width again (after a move or a resize).
    void layOutButtons();

private:
    std::array<std::shared_ptr<pf::Button>, 4> buttons_;
};

}  // namespace qv
