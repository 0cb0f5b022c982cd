#include "app/road/GroupWalkSteps.h"

#include "app/QuorvaneAppDelegate.h"
#include "common/QVSegmentedControl.h"
#include "phonebook/CallHistoryList.h"
#include "phonebook/PhoneGroupEditView.h"
#include "phonebook/PhoneGroupListView.h"
#include "phonebook/QVCallHistoryListCell.h"
#include "phonebook/QVPhoneBookListCell.h"
#include "screens/ActivityOverlay.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/phonebook/CompanionPickSeam.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewController.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace qv {

namespace {

// The calendar's companion picker as the department list meets it: the root of its own
// navigation controller, taking several users, printing what it is handed and closing.
class CompanionPickStandIn : public pf::ViewController, public CompanionPickTarget {
public:
    CompanionPickStandIn() { setTitle("companions"); }
    void didSelectUser(const std::vector<std::shared_ptr<CompanionInfo>>& records) override {
        std::string names;
        // The comma goes in only once some text is there: "Ann" and "Bob" give "Ann, Bob". A
        // record without a name adds an empty text.
        for (const auto& record : records) names += (names.empty() ? "" : ", ") + record->user_nm.value_or("");
        std::printf("picked: %s\n", names.c_str());
        // Output to a pipe or file is buffered, so the flush makes the line appear now, in step
        // with what the walk does.
        std::fflush(stdout);
        if (const auto navigation = navigationController()) navigation->dismissViewControllerAnimated(true);
    }
    int64_t userType() const override { return 0; }
};

// The overlay belongs to the whole application, so an activity begun by any screen keeps both
// loading steps waiting.
bool overlayIdle() { return QuorvaneAppDelegate::shared().overlay().activityCount() == 0; }

// Only an empty argument gives ten seconds; text that is not a number becomes 0 through std::atof.
double waitSecondsOrTen(const std::string& argument) { return argument.empty() ? 10 : std::atof(argument.c_str()); }

bool waitForGroups(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto list = std::dynamic_pointer_cast<PhoneGroupListView>(driver.topViewController());
    if (!list) {
        detail = "no group list on top";
        return false;
    }
    // The reload's requests run on a global queue and time out on the clock: it is held.
    const bool done = pf::RunLoop::main()->runUntil([&list] { return !list->isReloading() && overlayIdle(); },
                                                    waitSecondsOrTen(argument), pf::RunLoop::VirtualTime::hold);
    // Runs after a timeout as well, so the next step meets a settled screen either way.
    driver.settle();
    return done;
}

bool tapRange(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto editor = std::dynamic_pointer_cast<PhoneGroupEditView>(driver.topViewController());
    if (!editor) {
        detail = "no group editor on top";
        return false;
    }
    // std::atoi reads text without a number as 0, so such an argument taps the segment at index 0.
    return driver.tapSegment(editor->segControl(), static_cast<size_t>(std::atoi(argument.c_str())));
}

// The name is compared with labTimeSize, not with labName, which the row step taps. The match is
// exact, and null means that no cell found by the driver carries the text.
std::shared_ptr<QVPhoneBookListCell> groupRow(pf::Driver& driver, const std::string& name) {
    for (const auto& cell : driver.findAllOfType<QVPhoneBookListCell>()) {
        if (cell->labTimeSize()->text() == name) return cell;
    }
    return nullptr;
}

// Unlike waitForGroups, this waits first and looks at the top screen afterwards, so the call
// history may still come up during the wait. The count is told after a timeout too.
bool waitForCalls(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const bool done = pf::RunLoop::main()->runUntil([] { return overlayIdle(); }, waitSecondsOrTen(argument),
                                                    pf::RunLoop::VirtualTime::hold);
    driver.settle();
    const auto list = std::dynamic_pointer_cast<CallHistoryList>(driver.topViewController());
    detail = list ? std::to_string(list->dataArray().size()) + " calls" : "no call history on top";
    return done && list;
}

bool tapCall(pf::Driver& driver, const std::string& name, std::string& detail) {
    for (const auto& cell : driver.findAllOfType<QVCallHistoryListCell>()) {
        // rfind with position 0 tests for a beginning: "Ann" matches "Ann 10:15", but "Anna" as
        // well, and the first such row is tapped. An empty name matches the first row.
        if (cell->labName()->text().rfind(name, 0) == 0) return driver.tap(cell);
    }
    detail = "no call of " + name;
    return false;
}

bool openDepartmentUsers(pf::Driver& driver, const std::string& department, std::string& detail) {
    const auto top = driver.topViewController();
    const auto departments = CompanionPickSeam::makeDepartmentList();
    if (!top || !departments) {
        detail = "no screen to present over, or no department list installed";
        return false;
    }
    auto picker = std::make_shared<pf::NavigationController>(std::make_shared<CompanionPickStandIn>());
    top->presentViewController(picker, false);
    // Settling between presenting and pushing lets the picker come up before its stack changes.
    driver.settle();
    picker->pushViewController(departments, false);
    driver.settle();
    // The picker stays open whether or not the department is found, so later steps can go on from
    // the list.
    const bool listed = driver.find(department) != nullptr;
    if (!listed) detail = "no department " + department;
    return listed;
}

}  // namespace

void GroupWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["phonegroups-loaded"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForGroups(driver, argument, detail);
    };
    options.hostSteps["phonegroups-range"] = [&driver](const std::string& argument, std::string& detail) {
        return tapRange(driver, argument, detail);
    };
    options.hostSteps["phonegroups-row"] = [&driver](const std::string& argument, std::string& detail) {
        const auto cell = groupRow(driver, argument);
        if (!cell) detail = "no group row " + argument;
        // The row is tested first, so a missing one fails the step and its label is never touched.
        return cell && driver.tap(cell->labName());
    };
    options.hostSteps["phonegroups-row-menu"] = [&driver](const std::string& argument, std::string& detail) {
        const auto cell = groupRow(driver, argument);
        if (!cell) detail = "no group row " + argument;
        // Uses the same row lookup as the step above, but taps the option button instead of the
        // name.
        return cell && driver.tap(cell->optionBtn());
    };
    options.hostSteps["calls-loaded"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForCalls(driver, argument, detail);
    };
    options.hostSteps["calls-row"] = [&driver](const std::string& argument, std::string& detail) {
        return tapCall(driver, argument, detail);
    };
    options.hostSteps["department-users"] = [&driver](const std::string& argument, std::string& detail) {
        return openDepartmentUsers(driver, argument, detail);
    };
}

}  // namespace qv
