/*
 * Gives screens their common white, resizable root view and portrait default.
 */
#include "app/QVViewController.h"

#include "platform/graphics/Color.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace qv {

// Replaces the base's view creation without calling it; the flexible mask lets the view, made at
// screen size, follow its container afterwards.
void QVViewController::loadView() {
    auto view = std::make_shared<pf::View>(pf::Screen::main().bounds());
    view->setBackgroundColor(pf::Color::white());
    view->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    setView(view);
    // Content starts below the navigation bar.
    setEdgesForExtendedLayout(pf::RectEdgeNone);
}

void QVViewController::viewWillAppear(bool animated) { pf::ViewController::viewWillAppear(animated); }

unsigned QVViewController::supportedInterfaceOrientations() const { return pf::InterfaceOrientationMaskPortrait; }

}  // namespace qv
