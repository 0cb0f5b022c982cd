/*
 * Builds the telephone's tab bar and picks the tab it opens on. One flag from the configuration
 * decides both how many tabs there are and which index the phone book has, so the two must change
 * together. The selected group is reset in the hub once, when the bar is created.
 */
#include "phonebook/PhoneBookTabBarController.h"

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "phonebook/PhoneBookViewController.h"
#include "phonebook/PhoneInViewController.h"
#include "phonebook/PhoneOutViewController.h"
#include "screens/QVNavigationController.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace qv {

std::shared_ptr<PhoneBookTabBarController> PhoneBookTabBarController::create() {
    std::shared_ptr<PhoneBookTabBarController> tabs(new PhoneBookTabBarController());
    tabs->setTitle(pf::localized("word_phone_book"));
    tabs->buildTabs();
    return tabs;
}

void PhoneBookTabBarController::buildTabs() {
    const auto config = commonAppDelegate::config();
    // Without a configuration the incoming history is shown.
    const bool incoming = !config || config->showPhoneIncomingHistory;
    Controllers tabs;
    tabs.push_back(QVNavigationController::create(PhoneOutViewController::create()));
    if (incoming) tabs.push_back(QVNavigationController::create(PhoneInViewController::create()));
    tabs.push_back(QVNavigationController::create(PhoneBookViewController::create()));
    setViewControllers(std::move(tabs));
    // Counts in the list just set: the phone book is last, at index 2 of three tabs or 1 of two.
    setSelectedIndex(incoming ? 2 : 1);
    if (const auto hub = commonAppDelegate::calDataManger()) hub->setCurrentGroupIndex(0);
}

void PhoneBookTabBarController::viewWillAppear(bool animated) {
    pf::TabBarController::viewWillAppear(animated);
    // Each tab brings its own navigation bar, so the outer controller's bar is hidden at every
    // appearance; otherwise two would be stacked.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    setEdgesForExtendedLayout(pf::RectEdgeNone);
    setAutomaticallyAdjustsScrollViewInsets(false);
    view()->setBackgroundColor(pf::Color::fromRgb255(235, 235, 241));
}

unsigned PhoneBookTabBarController::supportedInterfaceOrientations() const {
    return pf::InterfaceOrientationMaskPortrait;
}

}  // namespace qv
