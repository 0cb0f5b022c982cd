#pragma once
// The tab bar the main menu opens for the telephone: the outgoing-call history, the incoming
// history (when the edition shows it) and the phone book, each the root of its own
// QVNavigationController, the phone book selected first (tab 2 with the incoming history, 1
// without). Every opening starts the phone book on all groups (the hub's currentGroupIndex 0).
// Portrait only. Main thread only.

#include "platform/ui/TabBarController.h"

#include <memory>
#include <string_view>

namespace qv {

class PhoneBookTabBarController : public pf::TabBarController {
public:
    // initWithNibName:bundle:
    static std::shared_ptr<PhoneBookTabBarController> create();

    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

private:
    PhoneBookTabBarController() = default;
    void buildTabs();
};

}  // namespace qv
