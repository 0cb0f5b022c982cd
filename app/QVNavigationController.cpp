/*
 * Provides the app's own navigation controller type, a way to make it, and a lookup from a screen.
 */
#include "app/QVNavigationController.h"

namespace qv {

QVNavigationController::QVNavigationController(std::shared_ptr<pf::ViewController> root)
    : pf::NavigationController(std::move(root)) {}

std::shared_ptr<QVNavigationController> QVNavigationController::create(std::shared_ptr<pf::ViewController> root) {
    return std::make_shared<QVNavigationController>(std::move(root));
}

// Null both when the screen has no navigation controller and when it has one of another type.
std::shared_ptr<QVNavigationController> QVNavigationController::of(const pf::ViewController& controller) {
    return std::dynamic_pointer_cast<QVNavigationController>(controller.navigationController());
}

}  // namespace qv
