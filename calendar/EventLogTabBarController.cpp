/*
 * Builds the two-page tab container for one day and prepares its surroundings each time it is
 * about to appear. The factory gives both pages the same month and day before handing them to the
 * tab bar; the page getters later find them again by tab position.
 */
#include "calendar/EventLogTabBarController.h"

#include "calendar/CalendarEventViewController.h"
#include "calendar/CalendarLogViewController.h"

#include "platform/graphics/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace qv {

std::shared_ptr<EventLogTabBarController> EventLogTabBarController::initWithCurrentMonth(int64_t month, int64_t day) {
    // The constructor is private, which std::make_shared cannot reach, so the object is created
    // with new inside this static member.
    std::shared_ptr<EventLogTabBarController> tabs(new EventLogTabBarController());
    auto log = CalendarLogViewController::create();
    auto events = CalendarEventViewController::create();
    log->setCurrentMonthDay(month, day);
    events->setCurrentMonthDay(month, day);
    // The order must match kLogTab and kEventsTab; swapped, the casts in logPage and eventPage
    // would both give nullptr.
    tabs->setViewControllers({log, events});
    return tabs;
}

std::shared_ptr<CalendarLogViewController> EventLogTabBarController::logPage() const {
    // The size check keeps the index in range while no pages are set.
    return viewControllers().size() > kLogTab
               ? std::dynamic_pointer_cast<CalendarLogViewController>(viewControllers()[kLogTab])
               : nullptr;
}

std::shared_ptr<CalendarEventViewController> EventLogTabBarController::eventPage() const {
    return viewControllers().size() > kEventsTab
               ? std::dynamic_pointer_cast<CalendarEventViewController>(viewControllers()[kEventsTab])
               : nullptr;
}

void EventLogTabBarController::viewWillAppear(bool animated) {
    pf::TabBarController::viewWillAppear(animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    setEdgesForExtendedLayout(pf::RectEdgeNone);
    setAutomaticallyAdjustsScrollViewInsets(false);
    view()->setBackgroundColor(pf::Color::fromRgb255(235, 235, 241));
}

unsigned EventLogTabBarController::supportedInterfaceOrientations() const {
    return pf::InterfaceOrientationMaskPortrait;
}

}  // namespace qv
