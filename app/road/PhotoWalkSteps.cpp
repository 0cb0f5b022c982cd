#include "app/road/PhotoWalkSteps.h"

#include "app/QuorvaneAppDelegate.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/ui/Driver.h"
#include "screens/ActivityOverlay.h"

#include <cstdlib>
#include <string>

namespace qv {

namespace {

bool waitForPickerHandOver(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const double seconds = std::atof(argument.c_str());
    if (seconds <= 0) {
        detail = "picker-done takes a number of seconds";
        return false;
    }
    const bool ended = driver.runUntil(
        [] {
            const auto config = commonAppDelegate::config();
            const auto& overlay = QuorvaneAppDelegate::shared().overlay();
            return config && !config->tmpVeskImagePickerController && overlay.activityCount() == 0 && !overlay.isShown();
        },
        seconds);
    driver.settle();
    detail = ended ? "handed over" : "the picker's export had not ended after " + argument + " s";
    return ended;
}

}  // namespace

void PhotoWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["picker-done"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForPickerHandOver(driver, argument, detail);
    };
}

}  // namespace qv
