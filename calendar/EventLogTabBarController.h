#pragma once
// The day's two pages as tabs, in this order: the activity log (tab 0) and the schedule
// events (tab 1), both given the day's month and day. The opener sets the hub's
// noNeedRefresh, selects the tab and pushes the container on the calendar's navigation
// controller; each page's goBack pops it. Portrait only. Main thread only.

#include "platform/ui/TabBarController.h"

#include <cstdint>
#include <memory>

namespace qv {

class CalendarEventViewController;
class CalendarLogViewController;

class EventLogTabBarController : public pf::TabBarController {
public:
    static constexpr size_t kLogTab = 0;
    static constexpr size_t kEventsTab = 1;

    // initWithCurrentMonth:currentDay: (1-based month).
    static std::shared_ptr<EventLogTabBarController> initWithCurrentMonth(int64_t month, int64_t day);

    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    std::shared_ptr<CalendarLogViewController> logPage() const;
    std::shared_ptr<CalendarEventViewController> eventPage() const;

private:
    EventLogTabBarController() = default;
};

}  // namespace qv
