/*
 * Registers steps that open the call-method dialog, place a call and print the URLs the
 * application has opened. Placing a call goes through the signed-in application's callApps; the
 * outcome is then read from the hub's list of outgoing calls and from the future of the last
 * upload. The steps share one running count of printed URLs, so a URL printed by one is not
 * printed again by another.
 */
#include "app/road/CallWalkSteps.h"

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/PhoneCallApps.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "settings/ConfigEditView.h"
#include "storage/facade/HubListCaches.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>

namespace qv {

namespace {

// Longest wait for a logged call's upload; when it runs out the call step fails.
constexpr double kUploadSeconds = 10;

// Prints each URL the application opened since the last print ("opened URL"); how many.
size_t printOpenedURLs() {
    // Index of the first URL not yet printed, kept between calls. With three URLs opened and one
    // printed, a call prints the other two and returns 2. This holds as long as the application's
    // list only grows.
    static size_t printed = 0;
    const auto& opened = pf::Application::shared().openedURLs();
    const size_t before = printed;
    for (; printed < opened.size(); ++printed) std::printf("opened %s\n", opened[printed].c_str());
    return printed - before;
}

// Calls the settings screen's own method instead of tapping its row, so the dialog can be opened
// even where the row is not shown.
bool openCallMethods(pf::Driver& driver, std::string& detail) {
    const auto settings = std::dynamic_pointer_cast<ConfigEditView>(driver.topViewController());
    if (!settings) {
        detail = "the settings screen is not on top";
        return false;
    }
    settings->callAppSet();
    driver.settle();
    return true;
}

bool placeCall(pf::Driver& driver, const std::string& argument, std::string& detail) {
    // Split at the last blank, so the name may contain blanks and the number may not: "Anna Smith
    // 0312" gives "Anna Smith" and "0312".
    const size_t blank = argument.rfind(' ');
    const auto config = commonAppDelegate::config();
    const auto hub = commonAppDelegate::calDataManger();
    if (blank == std::string::npos || !config || !config->callApps || !hub || !hub->listCaches) {
        detail = blank == std::string::npos ? "call takes a name and a number" : "no signed-in application";
        return false;
    }
    pf::Application& application = pf::Application::shared();
    // This replaces the set of openable schemes and stays in force after the step. URLs still
    // unprinted are flushed before the call, so those printed after it belong to the call.
    application.setOpenableSchemes({"tel"});
    (void)printOpenedURLs();
    // Copied before the call, since a new entry is recognised by the front of the list having
    // changed.
    const auto firstBefore = hub->listCaches->phoneOutArray.copy();
    config->callApps->selectSendMethodByName(argument.substr(0, blank), argument.substr(blank + 1), {});
    driver.settle();
    (void)printOpenedURLs();
    const auto calls = hub->listCaches->phoneOutArray.copy();
    // No new entry at the front, as when the call opened a dialog instead. That is an outcome for
    // the script to read, not a failure.
    if (calls.empty() || (!firstBefore.empty() && calls.front() == firstBefore.front())) {
        detail = "no call logged";
        return true;
    }
    const auto upload = hub->listCaches->lastCallUpload();
    // Asks the future without blocking, so that the main loop runs on while the upload works.
    // Below, get is called only once the result is ready and therefore cannot hang the walk.
    const bool ended = driver.runUntil(
        [&upload] { return upload.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, kUploadSeconds);
    detail = "logged " + calls.front()->phoneName.value_or("") + " " + calls.front()->phoneNumber.value_or("") +
             (ended ? ", uploaded: " + std::to_string(upload.get()) : ", upload still running");
    return ended;
}

}  // namespace

void CallWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["call-methods"] = [&driver](const std::string& /*argument*/, std::string& detail) {
        return openCallMethods(driver, detail);
    };
    options.hostSteps["call"] = [&driver](const std::string& argument, std::string& detail) {
        return placeCall(driver, argument, detail);
    };
    options.hostSteps["urls-opened"] = [](const std::string& /*argument*/, std::string& detail) {
        detail = std::to_string(printOpenedURLs()) + " opened";
        return true;
    };
}

}  // namespace qv
