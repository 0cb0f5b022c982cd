#pragma once
// The base of every screen: a full-screen white view. Subclasses call loadView and
// viewWillAppear of this class first, then build and refill their own views.
// Main thread only.

#include "platform/ui/ViewController.h"

namespace qv {

class QVViewController : public pf::ViewController {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    // Screens are portrait only unless they say otherwise.
    unsigned supportedInterfaceOrientations() const override;
};

}  // namespace qv
