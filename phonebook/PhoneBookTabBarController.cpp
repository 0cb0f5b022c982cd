#include "phonebook/PhoneBookTabBarController.h"

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "phonebook/PhoneBookViewController.h"
#include "screens/PlaceholderScreen.h"
#include "screens/QVNavigationController.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <string>

namespace qv {

namespace {

// A call-history tab that is not built yet.
class CallHistoryPlaceholder : public PlaceholderScreen {
public:
    explicit CallHistoryPlaceholder(std::string_view name) : PlaceholderScreen(std::string(name)) {
        tabBarItem().title = std::string(name);
    }
};

}  // namespace

std::shared_ptr<PhoneBookTabBarController> PhoneBookTabBarController::create() {
    std::shared_ptr<PhoneBookTabBarController> tabs(new PhoneBookTabBarController());
    tabs->setTitle(pf::localized("word_phone_book"));
    tabs->buildTabs();
    return tabs;
}

void PhoneBookTabBarController::buildTabs() {
    const auto config = commonAppDelegate::config();
    const bool incoming = !config || config->showPhoneIncomingHistory;
    Controllers tabs;
    tabs.push_back(QVNavigationController::create(std::make_shared<CallHistoryPlaceholder>(kOutgoingName)));
    if (incoming) tabs.push_back(QVNavigationController::create(std::make_shared<CallHistoryPlaceholder>(kIncomingName)));
    tabs.push_back(QVNavigationController::create(PhoneBookViewController::create()));
    setViewControllers(std::move(tabs));
    setSelectedIndex(incoming ? 2 : 1);
    if (const auto hub = commonAppDelegate::calDataManger()) hub->setCurrentGroupIndex(0);
}

void PhoneBookTabBarController::viewWillAppear(bool animated) {
    pf::TabBarController::viewWillAppear(animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    setEdgesForExtendedLayout(pf::RectEdgeNone);
    setAutomaticallyAdjustsScrollViewInsets(false);
    view()->setBackgroundColor(pf::Color::fromRgb255(235, 235, 241));
}

unsigned PhoneBookTabBarController::supportedInterfaceOrientations() const {
    return pf::InterfaceOrientationMaskPortrait;
}

}  // namespace qv
