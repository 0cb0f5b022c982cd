#pragma once
// The "button_back" button the recorder and the audio player put in place of the navigation
// bar's back button: a bar item over a button of its own, so it sits where the back button
// would and does the screen's own leaving. Main thread only.

#include <functional>
#include <memory>

namespace pf {
class BarButtonItem;
}

namespace qv {

class BackBarButton {
public:
    BackBarButton() = delete;

    static std::shared_ptr<pf::BarButtonItem> make(std::function<void()> action);
};

}  // namespace qv
