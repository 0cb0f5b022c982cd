#pragma once
// What the cube asks of the screen that shows it: the navigation controller on which a chosen
// function's screen is pushed.

#include <memory>

namespace pf {
class NavigationController;
}  // namespace pf

namespace qv {

class CubeMenuOpenGLViewDelegate {
public:
    virtual ~CubeMenuOpenGLViewDelegate() = default;
    virtual std::shared_ptr<pf::NavigationController> getCurrentNavigationController() = 0;
};

}  // namespace qv
