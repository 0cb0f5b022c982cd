#pragma once
// The navigation controller of every screen. The screen on top decides the orientations; a
// pop through popViewControllerAnimated first tells a QVViewController on top
// (willPopViewControllerAnimated); popping to the root or to a given screen does not.
//
// Main thread only, except topIs<Screen>(), which background loops may ask: it reads a
// snapshot of the top screen's class taken on the main thread at every change of the stack.

#include "platform/ui/NavigationController.h"

#include <atomic>
#include <memory>
#include <typeinfo>

namespace qv {

class QVNavigationController : public pf::NavigationController {
public:
    explicit QVNavigationController(std::shared_ptr<pf::ViewController> root);
    static std::shared_ptr<QVNavigationController> create(std::shared_ptr<pf::ViewController> root);

    // The navigation controller that holds `controller`, if it is one of these.
    static std::shared_ptr<QVNavigationController> of(const pf::ViewController& controller);

    // Whether the screen on top is exactly of class Screen; any thread.
    template <class Screen>
    bool topIs() const {
        const std::type_info* top = topClass_.load();
        return top != nullptr && *top == typeid(Screen);
    }

protected:
    void willPopViewController(pf::ViewController& top) override;
    void stackDidChange() override;

private:
    std::atomic<const std::type_info*> topClass_{nullptr};
};

}  // namespace qv
