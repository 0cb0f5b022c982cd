/*
 * Registers the steps that work the phone book screen and the one that sets the device's language.
 * The phone book steps find the screen through shownPhoneBook() and fail when the selected tab
 * does not hold it. They act on its tabs, rows and home button, and two of them report the row
 * count in `detail`. A reload is waited for only by its own step, so a script calls that one
 * before it relies on the rows.
 */
#include "app/road/PhoneBookWalkSteps.h"

#include "app/QuorvaneAppDelegate.h"
#include "common/PageSelectScrollView.h"
#include "screens/ActivityOverlay.h"
#include "phonebook/PhoneBookViewController.h"
#include "phonebook/QVPhoneBookListCell.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace qv {

namespace {

// The phone book a person sees: the tab bar's selected tab, or a screen inside it.
std::shared_ptr<PhoneBookViewController> shownPhoneBook(pf::Driver& driver) {
    // Climbs from the top screen through its parents to the first tab bar, then takes the root of
    // the selected tab's navigation stack. A screen pushed over the phone book therefore still
    // leads to it, while a tab with another root gives null.
    for (auto screen = driver.topViewController(); screen; screen = screen->parentViewController()) {
        auto tabs = std::dynamic_pointer_cast<pf::TabBarController>(screen);
        if (!tabs) continue;
        const auto inner = std::dynamic_pointer_cast<pf::NavigationController>(tabs->selectedViewController());
        if (!inner || inner->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<PhoneBookViewController>(inner->viewControllers().front());
    }
    return nullptr;
}

bool setLanguage(const std::string& code, std::string& detail) {
    if (code.empty()) {
        detail = "device-language takes a language code";
        return false;
    }
    // Replaces the whole list of preferred languages with this single entry; the code itself is
    // not checked.
    pf::UserDefaults::standard().setObject(pf::Value(pf::Value::Array{pf::Value(code)}), "AppleLanguages");
    return true;
}

bool waitForReload(pf::Driver& driver, const std::string& argument, std::string& detail) {
    // An argument is optional here: without one the wait is 10 seconds.
    const double seconds = argument.empty() ? 10 : std::atof(argument.c_str());
    const auto book = shownPhoneBook(driver);
    if (!book) {
        detail = "no phone book on screen";
        return false;
    }
    // The reload's requests run on a global queue and time out on the clock: it is held.
    const bool done = pf::RunLoop::main()->runUntil(
        [&book] { return !book->isNeedRefresh() && QuorvaneAppDelegate::shared().overlay().activityCount() == 0; }, seconds,
        pf::RunLoop::VirtualTime::hold);
    driver.settle();
    // Reported after a timeout too, so read the step's result and not the count to know whether
    // the reload ended.
    detail = std::to_string(book->dataArray().size()) + " rows";
    return done;
}

bool tapTab(pf::Driver& driver, const std::string& title, std::string& detail) {
    const auto book = shownPhoneBook(driver);
    if (!book) {
        detail = "no phone book on screen";
        return false;
    }
    const auto& strip = book->kataTabBar()->scrollView();
    for (const auto& view : strip->subviews()) {
        const auto tab = std::dynamic_pointer_cast<pf::Button>(view);
        // The strip can hold views that are not buttons, which the cast skips; a button without a
        // title compares as "".
        if (!tab || tab->titleForState(pf::ControlStateNormal).value_or("") != title) continue;
        // Puts the tab's left edge in the middle of the strip, but never scrolls before the start.
        // In a strip 320 wide a tab at x 400 gives offset 240, and one at x 100 gives 0. The
        // scroll is settled before the tap.
        strip->setContentOffset({std::max(0.0, tab->frame().origin.x - strip->bounds().size.width / 2), 0});
        driver.settle();
        const bool tapped = driver.tap(tab);
        detail = std::to_string(book->dataArray().size()) + " rows";
        return tapped;
    }
    detail = "no tab " + title;
    return false;
}

bool tapRowMenu(pf::Driver& driver, const std::string& name, std::string& detail) {
    const auto book = shownPhoneBook(driver);
    if (!book) {
        detail = "no phone book on screen";
        return false;
    }
    // Searches the cells the driver finds, not dataArray(), since the button to tap belongs to a
    // cell.
    for (const auto& cell : driver.findAllOfType<QVPhoneBookListCell>()) {
        // `labTimeSize` is the label compared with the name. It matches in full or when the name
        // is followed by a space: "Ball" finds "Ball Anna" but not "Ballard". The first matching
        // cell wins.
        if (cell->labTimeSize()->text() != name && cell->labTimeSize()->text().rfind(name + " ", 0) != 0) continue;
        return driver.tap(cell->optionBtn());
    }
    detail = "no row " + name;
    return false;
}

}  // namespace

void PhoneBookWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    // Needs no driver, so the function is stored as it is.
    options.hostSteps["device-language"] = setLanguage;
    options.hostSteps["phonebook-loaded"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForReload(driver, argument, detail);
    };
    options.hostSteps["phonebook-tab"] = [&driver](const std::string& argument, std::string& detail) {
        return tapTab(driver, argument, detail);
    };
    options.hostSteps["phonebook-row-menu"] = [&driver](const std::string& argument, std::string& detail) {
        return tapRowMenu(driver, argument, detail);
    };
    options.hostSteps["phonebook-home"] = [&driver](const std::string& /*argument*/, std::string& detail) {
        const auto book = shownPhoneBook(driver);
        if (!book) {
            detail = "no phone book on screen";
            return false;
        }
        book->backToHome();
        driver.settle();
        return true;
    };
}

}  // namespace qv
