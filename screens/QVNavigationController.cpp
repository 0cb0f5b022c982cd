/*
 * Passes the pop notice on to the outgoing screen and mirrors the top screen's class into an
 * atomic pointer at each stack change, so that topIs never touches the stack itself.
 */
#include "screens/QVNavigationController.h"

#include "screens/QVViewController.h"

namespace qv {

QVNavigationController::QVNavigationController(std::shared_ptr<pf::ViewController> root)
    : pf::NavigationController(std::move(root)) {}

std::shared_ptr<QVNavigationController> QVNavigationController::create(std::shared_ptr<pf::ViewController> root) {
    auto navigation = std::make_shared<QVNavigationController>(std::move(root));
    navigation->viewControllers();  // adopts the root now, so that the snapshot is taken
    return navigation;
}

std::shared_ptr<QVNavigationController> QVNavigationController::of(const pf::ViewController& controller) {
    // Null both outside any navigation controller and inside one of another class.
    return std::dynamic_pointer_cast<QVNavigationController>(controller.navigationController());
}

void QVNavigationController::willPopViewController(pf::ViewController& top) {
    if (auto* screen = dynamic_cast<QVViewController*>(&top)) screen->willPopViewControllerAnimated();
}

void QVNavigationController::stackDidChange() {
    const auto& stack = viewControllers();
    if (stack.empty()) {
        topClass_.store(nullptr);
        return;
    }
    const pf::ViewController& top = *stack.back();
    // typeid on the reference yields the object's dynamic class, and type_info objects outlive the
    // screen, so the stored pointer cannot dangle.
    topClass_.store(&typeid(top));
}

}  // namespace qv
