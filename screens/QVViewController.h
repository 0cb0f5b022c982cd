#pragma once
// The base of every screen: a full-screen view in the shared background colour (235, 235, 241
// in the light appearance, black in the dark one) whose content starts below the bars, and a
// hook that the navigation controller runs before the screen is popped. Subclasses call
// loadView and viewWillAppear of this class first, then build and refill their own views.
// Main thread only.

#include "platform/ui/ViewController.h"

namespace qv {

class QVViewController : public pf::ViewController {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    // Screens are portrait only unless they say otherwise.
    unsigned supportedInterfaceOrientations() const override;
    // Runs before QVNavigationController::popViewControllerAnimated pops this screen; empty.
    virtual void willPopViewControllerAnimated() {}
    // Only the login screen answers true: closing every presented screen spares it.
    virtual bool isLoginScreen() const { return false; }
};

}  // namespace qv
