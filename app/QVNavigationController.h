#pragma once
// The navigation controller of every screen, with a hidden-bar default that screens change in
// their viewWillAppear. Main thread only.

#include "platform/ui/NavigationController.h"

#include <memory>

namespace qv {

class QVNavigationController : public pf::NavigationController {
public:
    explicit QVNavigationController(std::shared_ptr<pf::ViewController> root);
    static std::shared_ptr<QVNavigationController> create(std::shared_ptr<pf::ViewController> root);

    // The navigation controller that holds `controller`, if it is one of these.
    static std::shared_ptr<QVNavigationController> of(const pf::ViewController& controller);
};

}  // namespace qv
