/*
 * Supplies the defaults that screens inherit: the root view with its background and layout rules,
 * and the portrait restriction.
 */
#include "screens/QVViewController.h"

#include "common/QVCommon.h"

#include "platform/graphics/Color.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace qv {

void QVViewController::loadView() {
    auto view = std::make_shared<pf::View>(pf::Screen::main().bounds());
    view->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    // The first four arguments are the light colour and its alpha, the last four the dark one.
    view->setBackgroundColor(QVCommon::createiOS13UIColorlightR(235, 235, 241, 1.0, 0, 0, 0, 1.0));
    // Subclasses can add subviews only once this view is set, hence their call to this method
    // first.
    setView(view);
    // Content starts below the navigation bar; scroll views keep the insets they are given.
    setEdgesForExtendedLayout(pf::RectEdgeNone);
    setAutomaticallyAdjustsScrollViewInsets(false);
}

void QVViewController::viewWillAppear(bool animated) { pf::ViewController::viewWillAppear(animated); }

unsigned QVViewController::supportedInterfaceOrientations() const { return pf::InterfaceOrientationMaskPortrait; }

}  // namespace qv
